// WebKit, Safari's engine, as Debian ships it: WebKitGTK's MiniBrowser driven by
// WebKitWebDriver over W3C WebDriver (classic, HTTP and JSON, with node's own fetch), on an
// X display that run-page-tests gives it (Xvfb: MiniBrowser has no headless mode). The same
// calls as browser.mjs, with a page object that answers the few puppeteer calls the tests
// make (evaluate, click, type, screenshot, setViewport).
//
// Two things WebDriver classic cannot see, taken from the page itself instead:
// - the requests: the browser's Resource Timing entries (every file the page loaded,
//   itself among them) and every load its Content-Security-Policy refused
//   (securitypolicyviolation), watched from the moment the page is loaded;
// - the saved file: MiniBrowser under automation saves no download where a test could take
//   it, so the Blob that the page's link hands to the browser is read in the page, and its
//   bytes and file name (the link's download attribute) are what the tests compare.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

export const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

export function findBrowser() {
  const driver = process.env.LASTSCHRIFT_WEBKITWEBDRIVER || '/usr/bin/WebKitWebDriver';
  const browser = process.env.LASTSCHRIFT_MINIBROWSER || MINIBROWSER;
  return fs.existsSync(driver) && fs.existsSync(browser) ? { driver, browser } : null;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function request(base, method, route, body) {
  const response = await fetch(base + route, { method, headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body) });
  const answer = await response.json();
  if (!response.ok || (answer.value && answer.value.error)) {
    throw new Error(`WebDriver ${method} ${route}: ${JSON.stringify(answer.value).slice(0, 500)}`);
  }
  return answer.value;
}

export async function startBrowser(kind, { driver, browser: binary }) {
  const port = await freePort();
  const process_ = spawn(driver, [`--port=${port}`], { stdio: ['ignore', 'ignore', 'inherit'] });
  const base = `http://127.0.0.1:${port}`;
  for (let waited = 0; ; waited += 100) {
    try {
      await request(base, 'GET', '/status');
      break;
    } catch (error) {
      if (waited > 15000) throw new Error('WebKitWebDriver did not answer: ' + error.message);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  const session = await request(base, 'POST', '/session', { capabilities: { alwaysMatch: {
    'webkitgtk:browserOptions': { binary, args: ['--automation'] } } } });
  const browser = { base: `${base}/session/${session.sessionId}`, version: session.capabilities.browserVersion };
  const close = async () => {
    try { await request(browser.base, 'DELETE', ''); } finally { process_.kill(); }
  };
  return { browser, close };
}

// A function and its arguments run in the page, as puppeteer's evaluate does; a promise
// it returns is waited for.
function script(fn, args) {
  return { script: `const done = arguments[arguments.length - 1];
    Promise.resolve((${fn}).apply(null, ${JSON.stringify(args)})).then(
      (value) => done({ value }), (error) => done({ error: String(error && error.stack || error) }));`, args: [] };
}

class Page {
  constructor(browser) { this.base = browser.base; }

  async evaluate(fn, ...args) {
    const result = await request(this.base, 'POST', '/execute/async', script(fn, args));
    if (result.error) throw new Error('in the page: ' + result.error);
    return result.value;
  }

  async element(selector) {
    const found = await request(this.base, 'POST', '/element', { using: 'css selector', value: selector });
    return Object.values(found)[0];
  }

  async click(selector) {
    await request(this.base, 'POST', `/element/${await this.element(selector)}/click`, {});
  }

  async type(selector, text) {
    await request(this.base, 'POST', `/element/${await this.element(selector)}/value`, { text });
  }

  async uploadFiles(selector, paths) {
    await request(this.base, 'POST', `/element/${await this.element(selector)}/value`, { text: paths.join('\n') });
  }

  async waitFor(fn, args = [], timeout = 60000) {
    for (let waited = 0; waited < timeout; waited += 50) {
      if (await this.evaluate(fn, ...args)) return;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error('waited in vain for ' + fn);
  }

  // The window made as large as a viewport of width x height needs (MiniBrowser's own
  // toolbar is part of the window).
  async setViewport({ width, height }) {
    for (let attempt = 0; attempt < 3; attempt++) {
      const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
      if (inner[0] === width && inner[1] === height) return;
      const outer = await request(this.base, 'GET', '/window/rect');
      await request(this.base, 'POST', '/window/rect', {
        width: outer.width + width - inner[0], height: outer.height + height - inner[1] });
    }
  }

  async screenshot({ path: file }) {
    fs.writeFileSync(file, Buffer.from(await request(this.base, 'GET', '/screenshot'), 'base64'));
  }
}

// The page opened anew (a fresh document: nothing of an earlier visit is left in it).
export async function openPage(browser, pageFile) {
  const page = new Page(browser);
  await request(browser.base, 'POST', '/url', { url: 'file://' + pageFile });
  await page.setViewport({ width: 1280, height: 800 });
  await page.waitFor(() => document.body.dataset.ready === 'true');
  // What the page does from here on: its errors, the loads its policy refused, the Blob
  // its save link hands to the browser.
  await page.evaluate(() => {
    const seen = window.__lastschriftTest = { errors: [], refused: [], saved: [] };
    window.addEventListener('error', (event) => seen.errors.push('pageerror: ' + event.message));
    window.addEventListener('unhandledrejection', (event) => seen.errors.push('pageerror: ' + event.reason));
    const consoleError = console.error;
    console.error = (...parts) => { seen.errors.push('console: ' + parts.join(' ')); consoleError(...parts); };
    document.addEventListener('securitypolicyviolation', (event) =>
      seen.refused.push(`${event.violatedDirective} ${event.blockedURI}`));
    const createObjectURL = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      const url = createObjectURL(blob);
      seen.saved.push({ url, blob });
      return url;
    };
    HTMLAnchorElement.prototype.click = new Proxy(HTMLAnchorElement.prototype.click, {
      apply(click, link, args) {
        const entry = seen.saved.find((saved) => saved.url === link.href);
        if (entry) entry.name = link.download;
        return Reflect.apply(click, link, args);
      },
    });
  });
  const visit = { page, requests: [], errors: [] };
  visit.close = async () => {
    const seen = await page.evaluate(() => ({
      loaded: performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
        .map((entry) => entry.name),
      refused: window.__lastschriftTest.refused, errors: window.__lastschriftTest.errors }));
    visit.requests.push(...seen.loaded, ...seen.refused.map((refused) => 'refused: ' + refused));
    visit.errors.push(...seen.errors);
  };
  return visit;
}

export async function chooseFiles(page, files) {
  for (const [id, paths] of Object.entries(files)) {
    if (paths.length === 0) continue;
    await page.uploadFiles('#' + id, paths);
    const state = id.replace('-file', '-state');
    await page.waitFor((s, name) => document.getElementById(s).classList.contains('given') &&
      document.getElementById(s).textContent.includes(name), [state, path.basename(paths[paths.length - 1])]);
  }
}

export async function convert(page) {
  await page.evaluate(() => { delete document.body.dataset.status; });
  await page.click('#run');
  await page.waitFor(() => document.body.dataset.status !== undefined, [], 600000);
  return page.evaluate(() => ({
    lines: document.getElementById('lines').textContent,
    status: Number(document.body.dataset.status),
    saveOffered: !document.getElementById('save-place').hidden,
  }));
}

// Presses the button and reads the Blob the page saved, if its link named the file `name`.
export async function saveFile(page, selector, downloads, name) {
  const before = await page.evaluate(() => window.__lastschriftTest.saved.length);
  await page.click(selector);
  await page.waitFor((n) => window.__lastschriftTest.saved.length > n && window.__lastschriftTest.saved[n].name, [before]);
  const saved = await page.evaluate(async (n) => {
    const entry = window.__lastschriftTest.saved[n];
    const bytes = new Uint8Array(await entry.blob.arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { name: entry.name, base64: btoa(text) };
  }, before);
  if (saved.name !== name) throw new Error(`the page saved ${saved.name}, not ${name}`);
  return Buffer.from(saved.base64, 'base64');
}

export const saveDocument = (page, downloads, name) => saveFile(page, '#save', downloads, name);

// WebKit fetches nothing for itself that the page's Resource Timing would show.
export const browserOwnRequests = () => new Set();
