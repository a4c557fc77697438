// Figures of the game's page in Debian's headless Chromium (SwiftShader), printed as ranges over runs:
//   - the time to the first presented frame, from the start of the navigation, of the game and of a WebGL 2
//     page that only draws one triangle (tests/web/triangle.html), both served the same way, each run in a
//     fresh profile (so the download is in it);
//   - the main thread's CPU time per frame at the browser's 60 frames a second, on a fresh store and on a
//     given store (the full mine), which is put into the page's IndexedDB before the game starts.
// Usage: node figures.cjs PAGE_FOLDER [STORE_DB] (scripts/web.sh figures). Not a test: nothing here fails on a
// figure, and the figures depend on the machine.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { chromiumArgs, freePort, serve } = require('./serve.cjs');

const pageDir = process.argv[2];
const storeFile = process.argv[3];
const runs = Number(process.env.WEB_FIGURE_RUNS || 5);
const measuredFrames = 120;
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const patience = 120000;

function range(values, unit) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  const f = (v) => v.toFixed(unit === 'ms' && v >= 100 ? 0 : 2);
  return `${f(sorted[0])}-${f(sorted[sorted.length - 1])} ${unit} (median ${f(median)}, ${values.length} runs)`;
}

async function firstFrame(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(phone);
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.firstFrameAt, { timeout: patience });
    return await page.evaluate(() => Module.firstFrameAt);
  } finally {
    await context.close();
  }
}

// The store file as the game's IndexedDB-backed folder keeps it, written before the game's page loads.
async function putStore(page, bytes) {
  await page.evaluate((data) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/progress', 21);
    request.onupgradeneeded = () => {
      const files = request.result.createObjectStore('FILE_DATA');
      files.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const contents = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const put = request.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA')
                    .put({ timestamp: new Date(), mode: 0o100644, contents }, '/progress/millstone-prefs.db');
      put.onsuccess = () => { request.result.close(); resolve(); };
      put.onerror = () => reject(put.error);
    };
  }), bytes.toString('base64'));
}

async function cpuPerFrame(browser, base, store) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(phone);
    if (store) {
      await page.goto(base + 'triangle.html'); // the same origin, without the game
      await putStore(page, store);
    }
    await page.goto(base + 'index.html');
    await page.waitForFunction(() => window.Module && (Module.firstFrameAt || Module.failed), { timeout: patience });
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    await page.evaluate(() => new Promise((done) => { let n = 0; const f = () => (++n >= 60 ? done() : requestAnimationFrame(f)); f(); }));
    const before = await task();
    const elapsed = await page.evaluate((frames) => new Promise((done) => {
      const start = performance.now();
      let n = 0;
      const f = () => (++n >= frames ? done(performance.now() - start) : requestAnimationFrame(f));
      requestAnimationFrame(f);
    }), measuredFrames);
    const cpu = ((await task()) - before) * 1000 / measuredFrames;
    return { cpu, frameMs: elapsed / measuredFrames };
  } finally {
    await context.close();
  }
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'millstone-figures-'));
  for (const name of fs.readdirSync(pageDir)) fs.symlinkSync(path.resolve(pageDir, name), path.join(dir, name));
  fs.copyFileSync(path.join(__dirname, 'triangle.html'), path.join(dir, 'triangle.html'));
  const port = await freePort();
  const server = await serve(dir, port);
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
  });
  try {
    const base = `http://127.0.0.1:${port}/`;
    const sizes = ['millstone.js', 'millstone.wasm', 'millstone.data', 'index.html']
                    .map((name) => `${name} ${(fs.statSync(path.join(pageDir, name)).size / 1024).toFixed(0)} KiB`);
    console.log('download (uncompressed): ' + sizes.join(', '));
    const game = [], triangle = [];
    for (let i = 0; i < runs; ++i) {
      triangle.push(await firstFrame(browser, base + 'triangle.html'));
      game.push(await firstFrame(browser, base + 'index.html'));
    }
    console.log('first presented frame, one-triangle page: ' + range(triangle, 'ms'));
    console.log('first presented frame, the game:          ' + range(game, 'ms'));
    const stores = [['fresh store', null]];
    if (storeFile) stores.push([path.basename(storeFile), fs.readFileSync(storeFile)]);
    for (const [name, bytes] of stores) {
      const cpu = [], frame = [];
      for (let i = 0; i < runs; ++i) {
        const r = await cpuPerFrame(browser, base, bytes);
        cpu.push(r.cpu);
        frame.push(r.frameMs);
      }
      console.log(`CPU per frame, ${name}: ${range(cpu, 'ms')}; frame interval ${range(frame, 'ms')}`);
    }
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error('figures: ' + (error.stack || error));
  process.exit(1);
});
