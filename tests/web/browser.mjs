// Debian's chromium, driven by puppeteer-core, and lastschrift.html inside it: the page is
// opened from file://, given files through its own inputs, its button pressed, its lines
// and its saved document taken back; every request and every JavaScript error is kept.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// The browser: LASTSCHRIFT_CHROMIUM, else the first chromium found on PATH. Never one that a
// test tool downloads.
export function findChromium() {
  if (process.env.LASTSCHRIFT_CHROMIUM) return process.env.LASTSCHRIFT_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  return null;
}

export async function startBrowser(executablePath) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lastschrift-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--lang=de-DE',
    `--user-data-dir=${profile}`];
  // Chromium refuses to start as root with its sandbox; the treasurer's browser keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, headless: true, args,
    defaultViewport: { width: 1280, height: 800 } });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// One visit of the page, with what it asked for and what went wrong in it.
export async function openPage(browser, pageFile, downloads) {
  const page = await browser.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push('pageerror: ' + error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push('console: ' + message.text());
  });
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto('file://' + pageFile, { waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="true"]');
  return { page, requests, errors };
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

// Presses the save button and waits for the file `name` to arrive in `downloads`.
export async function saveDocument(page, downloads, name) {
  await page.click('#save');
  const target = path.join(downloads, name);
  for (let waited = 0; waited < 60000; waited += 50) {
    if (fs.existsSync(target) && !fs.existsSync(target + '.crdownload')) {
      return fs.readFileSync(target);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('the page saved no ' + name);
}
