// One working directory through the page in headless chromium and through the console
// program, taking turns, RUNS times each: the medians and their ratio as a Markdown row.
// The page's time runs from pressing its button to its lines (a fresh module instance,
// the files handed over, the conversion); the console's is the whole process. Before
// that, the page is opened RUNS times: from the new tab to the page being ready.
//
//   node tests/web/page_benchmark.mjs PAGE CONSOLE_PROGRAM WORKDIR LABEL
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chooseFiles, convert, findBrowser, openPage, startBrowser } from './browser.mjs';

const [pageFile, consoleProgram, work, label] = process.argv.slice(2);
const runs = Number(process.env.RUNS || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function consoleSeconds() {
  const started = process.hrtime.bigint();
  const run = spawnSync(consoleProgram, [], { cwd: work, encoding: 'utf8' });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  if (run.status !== 0) throw new Error('console: ' + run.stdout);
  return { seconds, lines: run.stdout.replace(/\n$/, '') };
}

async function pageSeconds(browser, config, list) {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'lastschrift-bench-'));
  const { page, errors, close } = await openPage(browser, path.resolve(pageFile), downloads);
  await chooseFiles(page, { 'config-file': [config], 'list-file': [list] });
  const started = process.hrtime.bigint();
  const result = await convert(page);
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  await close();
  fs.rmSync(downloads, { recursive: true, force: true });
  if (result.status !== 0 || errors.length) throw new Error('page: ' + result.lines + errors.join('; '));
  return { seconds, lines: result.lines };
}

// From a new tab to the page ready for files (its module compiled, its form filled).
async function openingSeconds(browser) {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'lastschrift-bench-'));
  const started = process.hrtime.bigint();
  const { errors, close } = await openPage(browser, path.resolve(pageFile), downloads);
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  await close();
  fs.rmSync(downloads, { recursive: true, force: true });
  if (errors.length) throw new Error('page: ' + errors.join('; '));
  return seconds;
}

async function main() {
  const chromium = findBrowser('chromium');
  if (!chromium) throw new Error('no chromium on PATH');
  const config = path.join(work, 'config.ini');
  const listName = /^CSV_FILE\s*=\s*(.*)$/m.exec(fs.readFileSync(config, 'utf8'))[1].trim();
  const { browser, close } = await startBrowser('chromium', chromium);
  const pageTimes = [];
  const consoleTimes = [];
  const openings = [];
  try {
    for (let run = 1; run <= runs; run++) openings.push(await openingSeconds(browser));
    for (let run = 1; run <= runs; run++) {
      process.stderr.write(`  run ${run} of ${runs}\n`);
      const inPage = await pageSeconds(browser, config, path.join(work, listName));
      const inConsole = consoleSeconds();
      if (inPage.lines !== inConsole.lines) throw new Error('the lines differ: ' + inPage.lines);
      pageTimes.push(inPage.seconds);
      consoleTimes.push(inConsole.seconds);
    }
  } finally {
    await close();
  }
  const [p, c] = [median(pageTimes), median(consoleTimes)];
  console.log('| list | page (headless chromium) | console program | ratio |');
  console.log('|---|---|---|---|');
  console.log(`| ${label} | ${p.toFixed(2)} s | ${c.toFixed(2)} s | ${(p / c).toFixed(2)} |`);
  console.log(`\nthe page opened and ready: ${median(openings).toFixed(2)} s (median of ${runs})`);
}

main().catch((error) => { console.error(error.stack || String(error)); process.exit(1); });
