// A real browser, driven by puppeteer-core, and lastschrift.html inside it: the page is
// opened from file://, given files through its own inputs, its button pressed, its lines
// and its saved document taken back; every request and every JavaScript error is kept.
// Two browsers: Debian's chromium (over its DevTools protocol) and Debian's firefox-esr
// (over WebDriver BiDi). WebKit has a driver of its own (webkit.mjs) with the same calls.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// What each browser is called on PATH, the variable that names it instead and its package.
export const BROWSERS = {
  chromium: { names: ['chromium', 'chromium-browser'], variable: 'LASTSCHRIFT_CHROMIUM', package: 'chromium' },
  firefox: { names: ['firefox-esr', 'firefox'], variable: 'LASTSCHRIFT_FIREFOX', package: 'firefox-esr' },
};

// The browser KIND: its variable, else the first of its names found on PATH. Never one
// that a test tool downloads.
export function findBrowser(kind) {
  const { names, variable } = BROWSERS[kind];
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  return null;
}

export async function startBrowser(kind, executablePath) {
  const defaultViewport = { width: 1280, height: 800 };
  if (kind === 'firefox') {
    // puppeteer makes Firefox's profile itself, with its own settings that keep Firefox off
    // the network (no updates, no telemetry); removed when the browser is closed.
    const browser = await puppeteer.launch({ browser: 'firefox', executablePath, headless: true,
      defaultViewport, extraPrefsFirefox: { 'intl.accept_languages': 'de-DE' } });
    return { browser, close: () => browser.close() };
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lastschrift-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--lang=de-DE',
    `--user-data-dir=${profile}`];
  // Chromium refuses to start as root with its sandbox; the treasurer's browser keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, headless: true, args, defaultViewport });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// One visit of the page, in a browser context of its own whose downloads go to
// `downloads`: the page, what it asked for, what went wrong in it, and `close`.
export async function openPage(browser, pageFile, downloads) {
  const context = await browser.createBrowserContext({
    downloadBehavior: { policy: 'allow', downloadPath: downloads } });
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push('pageerror: ' + error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push('console: ' + message.text());
  });
  // Whatever the page's Content-Security-Policy refused, as an error: a browser need not
  // log a refused load as a request.
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (event) =>
      console.error(`refused by the Content-Security-Policy: ${event.violatedDirective} ${event.blockedURI}`));
  });
  await page.goto('file://' + pageFile, { waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
  return { page, requests, errors, close: () => context.close() };
}

// Gives the page its files through its own inputs: `files` maps an input's id to the
// paths chosen there; waits until the page has read each.
export async function chooseFiles(page, files) {
  for (const [id, paths] of Object.entries(files)) {
    if (paths.length === 0) continue;
    const input = await page.$('#' + id);
    await input.uploadFile(...paths);
    const state = id.replace('-file', '-state');
    await page.waitForFunction((s, name) => {
      const text = document.getElementById(s).textContent;
      return document.getElementById(s).classList.contains('given') && text.includes(name);
    }, {}, state, path.basename(paths[paths.length - 1]));
  }
}

// Presses the page's button and waits for the run to end: its lines and its exit status.
export async function convert(page) {
  await page.evaluate(() => { delete document.body.dataset.status; });
  await page.click('#run');
  await page.waitForFunction(() => document.body.dataset.status !== undefined, { timeout: 600000 });
  return page.evaluate(() => ({
    lines: document.getElementById('lines').textContent,
    status: Number(document.body.dataset.status),
    saveOffered: !document.getElementById('save-place').hidden,
  }));
}

// Presses the button `selector` and waits for the file `name` to arrive whole in
// `downloads`: chromium writes NAME.crdownload until it is done; Firefox first reserves
// NAME as an empty file, then writes NAME.part and moves it onto NAME. (Nothing the page
// saves is empty.)
export async function saveFile(page, selector, downloads, name) {
  await page.click(selector);
  const target = path.join(downloads, name);
  for (let waited = 0; waited < 60000; waited += 50) {
    const unfinished = fs.readdirSync(downloads).some((file) => /\.(crdownload|part)$/.test(file));
    if (!unfinished && fs.existsSync(target) && fs.statSync(target).size > 0) return fs.readFileSync(target);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('the page saved no ' + name);
}

export const saveDocument = (page, downloads, name) => saveFile(page, '#save', downloads, name);

// The requests a browser makes for itself, not for the page: Firefox shows the data: URLs
// of its own built-in style sheets as requests of the page (the -moz-bullet-font of its
// html.css, the font of list markers such as the page's <details> triangle). They are read
// from the style sheets in the omni.ja beside the browser itself, so that exactly those
// URLs pass and no other data: URL; chromium has none.
export function browserOwnRequests(kind, executablePath) {
  if (kind !== 'firefox') return new Set();
  const omni = path.join(path.dirname(fs.realpathSync(executablePath)), 'omni.ja');
  const read = spawnSync('python3', ['-c', `import re, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as jar:
    for name in jar.namelist():
        if re.fullmatch(r"chrome/toolkit/res/[^/]+\\.css", name):
            for url in re.findall(r'url\\("(data:[^"]*)"\\)', jar.read(name).decode("utf-8")):
                print(url)`, omni], { encoding: 'utf8' });
  if (read.status !== 0) throw new Error(`cannot read Firefox's own style sheets in ${omni}: ${read.stderr}`);
  return new Set(read.stdout.split('\n').filter(Boolean));
}
