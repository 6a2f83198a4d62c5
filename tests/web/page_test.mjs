// lastschrift.html in a real browser against the console program, case by case: the same
// files given to both, the page's lines and saved document must be the console's, byte for
// byte. Also: no request beyond the page itself, no JavaScript error, and screenshots.
//
//   node tests/web/page_test.mjs BROWSER PAGE CONSOLE_PROGRAM ARTEFACTS_DIR
//
// BROWSER: chromium or firefox (browser.mjs, through puppeteer-core), or webkit (webkit.mjs,
// WebKitGTK through its WebDriver).
//
// The cases: the shipped example as .xlsx, .ods and .tsv; one failing input per kind of
// failure; a bank's schema chosen in the page; and every end-to-end case of tests/e2e whose
// files a page can be given (the rest are listed as skipped, with the reason).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as puppeteerDriver from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const browserKind = process.argv[2];
const [pageFile, consoleProgram, artefacts] = process.argv.slice(3).map((p) => path.resolve(p));
const SKIP = 77;  // ctest's SKIP_RETURN_CODE for this test
const skipNotes = {
  chromium: 'apt-get install chromium (or LASTSCHRIFT_CHROMIUM names it)',
  firefox: 'apt-get install firefox-esr (or LASTSCHRIFT_FIREFOX names it)',
  webkit: 'apt-get install webkit2gtk-driver (WebKitWebDriver, with WebKitGTK\'s MiniBrowser)',
};
let driver;  // browser.mjs or webkit.mjs, by the browser

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lastschrift-page-'));
const shippedSchemas = path.join(root, 'xsd');

// --- the cases: each a set of files, as the console's working directory holds them -----

// A case: name, config (path or null), list (path or null), schemas (paths, each the file
// that stands in xsd/ under schemaNames[i]).
function exampleCase(extension) {
  const dir = path.join(scratch, 'example-' + extension);
  fs.mkdirSync(dir, { recursive: true });
  const config = fs.readFileSync(path.join(root, 'examples/config.ini'), 'utf8')
    .replace(/^CSV_FILE = .*$/m, 'CSV_FILE = mitglieder.' + extension);
  fs.writeFileSync(path.join(dir, 'config.ini'), config);
  return { name: 'Beispiel .' + extension, config: path.join(dir, 'config.ini'),
    list: path.join(root, 'examples/mitglieder.' + extension), schemas: [] };
}

const e2eRoot = path.join(root, 'tests/e2e');
const e2eBase = path.join(root, 'tests/e2e-base/work');
const e2eShared = path.join(root, 'tests/e2e-base/shared');

// The files of end-to-end case `name` as a page can take them, or the reason it cannot:
// its working folder made as tests/run_e2e_case.sh makes it (the base, the shared folder's
// and the case's files, xsd/, setup.sh), then taken apart into config.ini, the list it names and the schemas that
// differ from the shipped ones.
const MAX_PAGE_TEST_FILE = 20 << 20;
function e2eCase(name, label = name) {
  const dir = path.join(e2eRoot, name);
  const has = (file) => fs.existsSync(path.join(dir, file));
  if (has('no_xsd')) return { skip: 'has no xsd/; the page always has its shipped schemas' };
  if (has('windows_only')) return { skip: 'a Windows case' };
  const work = fs.mkdtempSync(path.join(scratch, 'e2e-'));
  fs.cpSync(e2eBase, work, { recursive: true });
  // A folder's `without` and work/ applied to the working folder: first those of the
  // shared folder the case names, if any, then the case's own.
  const takeOver = (from) => {
    const without = path.join(from, 'without');
    if (fs.existsSync(without)) {
      for (const file of fs.readFileSync(without, 'utf8').split('\n')) {
        if (file) fs.rmSync(path.join(work, file), { force: true });
      }
    }
    if (fs.existsSync(path.join(from, 'work'))) fs.cpSync(path.join(from, 'work'), work, { recursive: true });
  };
  if (has('shared')) {
    const shared = path.join(e2eShared, fs.readFileSync(path.join(dir, 'shared'), 'utf8').trim());
    if (!fs.existsSync(shared)) throw new Error('no shared folder ' + shared);
    takeOver(shared);
  }
  takeOver(dir);
  if (!fs.existsSync(path.join(work, 'xsd'))) fs.cpSync(shippedSchemas, path.join(work, 'xsd'), { recursive: true });
  if (has('setup.sh')) {
    const setup = spawnSync('bash', [path.join(dir, 'setup.sh')], { cwd: work });
    if (setup.status !== 0) return { skip: 'setup.sh failed here' };
  }
  const files = new Map();
  const schemas = [];
  for (const entry of fs.readdirSync(work)) {
    const file = path.join(work, entry);
    const kind = fs.lstatSync(file);
    if (entry === 'xsd' && kind.isDirectory()) {
      for (const schema of fs.readdirSync(file)) {
        const schemaFile = path.join(file, schema);
        if (!fs.lstatSync(schemaFile).isFile()) return { skip: 'xsd/' + schema + ' is no plain file' };
        const shipped = path.join(shippedSchemas, schema);
        if (!fs.existsSync(shipped) || !fs.readFileSync(shipped).equals(fs.readFileSync(schemaFile))) schemas.push(schemaFile);
      }
    } else if (!kind.isFile()) {
      return { skip: entry + ' is no plain file (a folder, a link, a device)' };
    } else if (kind.size > MAX_PAGE_TEST_FILE) {
      return { skip: entry + ' has ' + Math.round(kind.size / 1048576) + ' MB, more than this test gives a page' };
    } else {
      files.set(entry, file);
    }
  }
  const config = files.get('config.ini') || null;
  files.delete('config.ini');
  // The page takes one member list: the one config.ini names, by a plain file name.
  const named = config ? listNamed(fs.readFileSync(config, 'utf8')) : null;
  if (named && /[\\/]/.test(named)) return { skip: 'config.ini names the list ' + named + ' in another folder' };
  for (const [file, where] of [...files]) {
    if (file === named) continue;
    const base = path.join(e2eBase, file);
    if (fs.existsSync(base) && fs.readFileSync(base).equals(fs.readFileSync(where))) files.delete(file);
    else return { skip: 'holds ' + file + ' beside the list that config.ini names' };
  }
  const list = named && files.has(named) ? files.get(named) : null;
  return { name: label, config, list, schemas };
}

// The list config.ini names (IMPORT_CSV_FILE before CSV_FILE), as written in it.
function listNamed(configText) {
  const value = (key) => (new RegExp('^' + key + '\\s*[=:]\\s*(.*?)\\s*$', 'm').exec(configText) || [])[1];
  return value('IMPORT_CSV_FILE') || value('CSV_FILE') || null;
}

// A list that is an old Excel file: what an OLE compound file begins with.
function oldExcelCase() {
  const dir = path.join(scratch, 'old-excel');
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'mitglieder.xls'),
    Buffer.concat([Buffer.from('d0cf11e0a1b11ae1', 'hex'), Buffer.alloc(504)]));
  fs.writeFileSync(path.join(dir, 'config.ini'),
    fs.readFileSync(path.join(e2eBase, 'config.ini'), 'utf8').replace(/^CSV_FILE = .*$/m, 'CSV_FILE = mitglieder.xls'));
  return { name: 'Tabelle abgelehnt (.xls)', config: path.join(dir, 'config.ini'),
    list: path.join(dir, 'mitglieder.xls'), schemas: [] };
}

// A list chosen under another name than config.ini's: the line names the file beside.
function otherNameCase() {
  const dir = path.join(scratch, 'other-name');
  fs.mkdirSync(dir, { recursive: true });
  const config = fs.readFileSync(path.join(root, 'examples/config.ini'), 'utf8')
    .replace(/^CSV_FILE = .*$/m, 'CSV_FILE = mitglieder.tsv');
  fs.writeFileSync(path.join(dir, 'config.ini'), config);
  return { name: 'Liste unter anderem Namen', config: path.join(dir, 'config.ini'),
    list: path.join(root, 'examples/mitglieder.xlsx'), schemas: [] };
}

// A bank's stricter schema, chosen in the page under a name of its own: the creditor's name
// may have 10 characters only.
function bankSchemaCase() {
  const dir = path.join(scratch, 'bank-schema');
  fs.mkdirSync(dir, { recursive: true });
  const iso = fs.readFileSync(path.join(shippedSchemas, 'pain.008.001.08.xsd'), 'utf8');
  const stricter = iso.replace(/(<xs:simpleType name="Max140Text">[\s\S]*?<xs:maxLength value=")140(")/, '$110$2');
  if (stricter === iso) throw new Error('the shipped schema has no Max140Text to tighten');
  const file = path.join(dir, 'bank-pain.008.001.08.xsd');
  fs.writeFileSync(file, stricter);
  return { name: 'Bankschema gewählt', config: path.join(root, 'examples/config.ini'),
    list: path.join(root, 'examples/mitglieder.xlsx'), schemas: [file],
    schemaNames: ['pain.008.001.08.xsd'] };
}

const failureKinds = [
  ['creditor_iban_invalid', 'config.ini'],
  ['record_iban_invalid', 'IBAN'],
  ['record_amount_invalid', 'Betrag'],
  ['record_date_invalid', 'Datum'],
  ['missing_columns', 'fehlende Spalte'],
  ['schema_rejects_first_record', 'Schema'],
];

// --- one case in the console program and in the page ---------------------------------

function consoleRun(testCase) {
  const work = fs.mkdtempSync(path.join(scratch, 'console-'));
  fs.cpSync(shippedSchemas, path.join(work, 'xsd'), { recursive: true });
  if (testCase.config) fs.copyFileSync(testCase.config, path.join(work, 'config.ini'));
  if (testCase.list) fs.copyFileSync(testCase.list, path.join(work, path.basename(testCase.list)));
  testCase.schemas.forEach((schema, i) => fs.copyFileSync(schema,
    path.join(work, 'xsd', (testCase.schemaNames || [])[i] || path.basename(schema))));
  const run = spawnSync(consoleProgram, [], { cwd: work, encoding: 'buffer' });
  return { work, stdout: run.stdout.toString('utf8'), status: run.status };
}

// The console's document: the one file its run added to its folder (OUT_FILE).
function consoleDocument(work, testCase) {
  const given = new Set(['config.ini', testCase.list && path.basename(testCase.list)]);
  const written = fs.readdirSync(work, { recursive: true })
    .filter((file) => !given.has(file) && !file.startsWith('xsd'))
    .map((file) => path.join(work, file)).filter((file) => fs.statSync(file).isFile());
  return written.length === 1 ? { name: path.basename(written[0]), bytes: fs.readFileSync(written[0]) } : null;
}

const requestLog = [];
const jsErrors = [];

// Ends a visit of the page and keeps what it asked for and what went wrong in it (some
// drivers know that only at the end).
async function endVisit(label, visit) {
  await visit.close();
  requestLog.push(...visit.requests.map((url) => [label, url]));
  jsErrors.push(...visit.errors.map((error) => label + ': ' + error));
}

async function pageRun(browser, testCase) {
  const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  const visit = await driver.openPage(browser, pageFile, downloads);
  const { page } = visit;
  try {
    await driver.chooseFiles(page, {
      'config-file': testCase.config ? [testCase.config] : [],
      'list-file': testCase.list ? [testCase.list] : [],
      'schema-file': testCase.schemas,
    });
    const result = await driver.convert(page);
    if (result.saveOffered) {
      const name = await page.evaluate(() => document.getElementById('save').textContent.replace(/^„(.*)“ speichern$/, '$1'));
      result.document = { name, bytes: await driver.saveDocument(page, downloads, name) };
    }
    result.visit = visit;
    return result;
  } catch (error) {
    await endVisit(testCase.name, visit);
    throw error;
  }
}

function compare(testCase, page, consoleResult) {
  const problems = [];
  const pageStdout = page.lines === '' ? '' : page.lines + '\n';
  if (pageStdout !== consoleResult.stdout) problems.push('lines differ');
  if (page.status !== consoleResult.status) problems.push(`status ${page.status}, console ${consoleResult.status}`);
  const written = consoleResult.status === 0 ? consoleDocument(consoleResult.work, testCase) : null;
  if (written || page.document) {
    if (!written || !page.document) problems.push('a document from one side only');
    else if (written.name !== page.document.name) problems.push(`saved as ${page.document.name}, console ${written.name}`);
    else if (!written.bytes.equals(page.document.bytes)) problems.push('documents differ');
  }
  return problems;
}

// The form: a chosen config.ini fills it, it saves as a config.ini that the console
// program reads to the same result, and a form typed in by hand converts like that file.
async function formChecks(browser) {
  const problems = [];
  const example = path.join(root, 'examples/config.ini');
  const list = path.join(root, 'examples/mitglieder.xlsx');
  const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  const first = await driver.openPage(browser, pageFile, downloads);
  const { page } = first;
  const values = {};
  let second = null;
  try {
    await driver.chooseFiles(page, { 'config-file': [example] });
    for (const line of fs.readFileSync(example, 'utf8').split('\n')) {
      const entry = /^([A-Z_]+) = (.*)$/.exec(line);
      if (entry) values[entry[1]] = entry[2];
    }
    const shown = await page.evaluate((keys) => keys.map((key) => document.getElementById('key-' + key).value), Object.keys(values));
    if (shown.join('\n') !== Object.values(values).join('\n')) problems.push('the form shows ' + JSON.stringify(shown));
    await page.click('#config-form-box summary');
    const saved = await driver.saveFile(page, '#save-config', downloads, 'config.ini');
    const fromFile = consoleRun({ name: 'form', config: example, list, schemas: [] });
    const savedPath = path.join(scratch, 'saved-config.ini');
    fs.writeFileSync(savedPath, saved);
    const fromSaved = consoleRun({ name: 'form', config: savedPath, list, schemas: [] });
    if (fromSaved.stdout !== fromFile.stdout) problems.push('the saved config.ini converts otherwise: ' + fromSaved.stdout);
    await endVisit('Formular', first);

    // A fresh page, the form typed in, the list chosen: the console's lines and document
    // from the saved config.ini.
    second = await driver.openPage(browser, pageFile, downloads);
    await second.page.click('#config-form-box summary');
    await driver.chooseFiles(second.page, { 'list-file': [list] });
    for (const [key, value] of Object.entries(values)) {
      if (key === 'CSV_FILE') continue;  // the page enters the chosen list's name itself
      await second.page.type('#key-' + key, value);
    }
    const typed = await driver.convert(second.page);
    if (typed.saveOffered) {
      typed.document = { name: 'lastschrift.xml', bytes: await driver.saveDocument(second.page, downloads, 'lastschrift.xml') };
    }
    problems.push(...compare({ list }, typed, fromSaved).map((problem) => 'typed form: ' + problem));
    await second.page.screenshot({ path: path.join(artefacts, 'formular-1280x800.png') });
  } finally {
    if (second) await endVisit('Formular', second);
  }
  return problems;
}

// --- the run --------------------------------------------------------------------------

async function main() {
  if (!['chromium', 'firefox', 'webkit'].includes(browserKind)) throw new Error('no such browser: ' + browserKind);
  driver = browserKind === 'webkit' ? await import('./webkit.mjs') : puppeteerDriver;
  const executable = driver.findBrowser(browserKind);
  if (!executable) {
    console.log(`SKIP: no ${browserKind} here: ${skipNotes[browserKind]}`);
    process.exit(SKIP);
  }
  fs.mkdirSync(artefacts, { recursive: true });
  const cases = [exampleCase('xlsx'), exampleCase('ods'), exampleCase('tsv')];
  for (const [name, kind] of failureKinds) cases.push(e2eCase(name, 'Fehler: ' + kind + ' (' + name + ')'));
  cases.push(oldExcelCase(), otherNameCase(), bankSchemaCase());
  const skipped = [];
  const covered = new Set(failureKinds.map(([name]) => name));
  for (const name of fs.readdirSync(e2eRoot).sort()) {
    if (covered.has(name)) continue;
    const found = e2eCase(name);
    if (found.skip) skipped.push([name, found.skip]);
    else cases.push(found);
  }

  const { browser, close } = await driver.startBrowser(browserKind, executable);
  const table = [];
  let failed = 0;
  try {
    for (const testCase of cases) {
      const consoleResult = consoleRun(testCase);
      const page = await pageRun(browser, testCase);
      const problems = compare(testCase, page, consoleResult);
      if (testCase.name === 'Beispiel .xlsx') {
        // Named by the size the page really had: a browser window may be kept wider (WebKit's
        // MiniBrowser keeps room for its toolbar).
        for (const [width, height] of [[1280, 800], [390, 844]]) {
          await page.visit.page.setViewport({ width, height });
          const size = await page.visit.page.evaluate(() => `${window.innerWidth}x${window.innerHeight}`);
          if (size !== `${width}x${height}`) console.log(`note: the page is ${size} wide and high, not ${width}x${height}`);
          await page.visit.page.screenshot({ path: path.join(artefacts, `seite-${size}.png`) });
        }
      }
      await endVisit(testCase.name, page.visit);
      table.push({ name: testCase.name, page: page.lines, console: consoleResult.stdout.replace(/\n$/, ''),
        document: page.document ? `${page.document.name}, ${page.document.bytes.length} Bytes` : '', problems });
      if (problems.length) failed++;
      console.log(`${problems.length ? 'FAIL' : 'ok  '} ${testCase.name}${problems.length ? ': ' + problems.join('; ') : ''}`);
      if (problems.length) {
        console.log('  page:    ' + JSON.stringify(page.lines));
        console.log('  console: ' + JSON.stringify(consoleResult.stdout));
      }
    }
    const formProblems = await formChecks(browser);
    if (formProblems.length) failed++;
    console.log(`${formProblems.length ? 'FAIL' : 'ok  '} Formular${formProblems.length ? ': ' + formProblems.join('; ') : ''}`);
  } finally {
    await close();
  }

  // Every request the page made: only the page itself may be among them, besides what the
  // browser fetches for itself from its own files (marked so in the log).
  const own = driver.browserOwnRequests(browserKind, executable);
  const foreign = requestLog.filter(([, url]) => url !== 'file://' + pageFile && !own.has(url));
  fs.writeFileSync(path.join(artefacts, 'requests.txt'), requestLog.map(([name, url]) =>
    `${name}\t${url}${own.has(url) ? `\t(${browserKind}'s own, from its built-in style sheet)` : ''}`).join('\n') + '\n');
  fs.writeFileSync(path.join(artefacts, 'cases.json'), JSON.stringify(table, null, 1));
  for (const [name, reason] of skipped) console.log(`skipped ${name}: ${reason}`);
  console.log(`${cases.length} cases, ${failed} failed, ${skipped.length} end-to-end cases skipped; ` +
    `${requestLog.length} requests, ${foreign.length} beyond the page` +
    (own.size ? ` and ${browserKind}'s own ${requestLog.filter(([, url]) => own.has(url)).length}` : ''));
  for (const [name, url] of foreign) console.log(`FAIL request from ${name}: ${url}`);
  for (const error of jsErrors) console.log(`FAIL JavaScript error in ${error}`);
  fs.rmSync(scratch, { recursive: true, force: true });
  process.exit(failed || foreign.length || jsErrors.length ? 1 : 0);
}

main().catch((error) => {
  console.log('FAIL ' + (error.stack || error));
  process.exit(1);
});
