// Figures of the game's page in Debian's headless Chromium (SwiftShader), printed as ranges over runs:
//   - the download's size by file, compressed as a server would send it (gzip -9 and brotli), and the total
//     of an English first start (everything but the later CJK font);
//   - the time to the first presented frame, from the start of the navigation, of the game and of a WebGL 2
//     page that only draws one triangle (tests/web/triangle.html), both served the same way, each run in a
//     fresh profile (so the download is in it); the download's own time is read from the page's resource
//     timings (from the first request of the game's files to the end of the last answer), and the game's
//     first frame is set against the triangle's plus that download;
//   - the main thread's CPU time per frame at the browser's 60 frames a second, on a fresh store and on a
//     given store (the full mine), which is put into the page's IndexedDB before the game starts; beside it
//     the whole browser's (every process: SwiftShader draws in the GPU process, on the CPU).
// Usage: node figures.cjs PAGE_FOLDER [STORE_DB] (scripts/web.sh figures). Not a test: nothing here fails on a
// figure, and the figures depend on the machine.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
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

// The first presented frame (ms from the navigation's start) and the download of the game's files (ms from
// the first request to the last answer's end; 0 for a page without them).
async function firstFrame(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(phone);
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.firstFrameAt, { timeout: patience });
    return await page.evaluate(() => {
      const files = performance.getEntriesByType('resource').filter((e) => /millstone\.(js|wasm|data)$/.test(e.name));
      const download = files.length === 0 ? 0 : Math.max(...files.map((e) => e.responseEnd)) -
                                                    Math.min(...files.map((e) => e.startTime));
      return { first: Module.firstFrameAt, download };
    });
  } finally {
    await context.close();
  }
}

// Each file's size as sent compressed; the later font is fetched only for a Chinese, Japanese or Korean game.
function downloadSizes(dir) {
  const files = [];
  const walk = (sub) => {
    for (const name of fs.readdirSync(path.join(dir, sub))) {
      const relative = path.join(sub, name);
      if (fs.statSync(path.join(dir, relative)).isDirectory()) walk(relative);
      else files.push(relative);
    }
  };
  walk('');
  const kib = (n) => (n / 1024).toFixed(0) + ' KiB';
  let gzipTotal = 0, brotliTotal = 0;
  for (const name of files.sort()) {
    const bytes = fs.readFileSync(path.join(dir, name));
    const gzip = zlib.gzipSync(bytes, { level: 9 }).length;
    const brotli = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    const later = name.startsWith('Fonts' + path.sep);
    if (!later) {
      gzipTotal += gzip;
      brotliTotal += brotli;
    }
    console.log(`  ${name.padEnd(28)} ${kib(bytes.length).padStart(9)}, gzip ${kib(gzip).padStart(9)}, brotli ` +
                `${kib(brotli).padStart(9)}${later ? '  (only when a CJK language is chosen)' : ''}`);
  }
  console.log(`  an English first start: gzip ${(gzipTotal / 1048576).toFixed(2)} MiB, brotli ` +
              `${(brotliTotal / 1048576).toFixed(2)} MiB`);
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

// CPU milliseconds the process and all its descendants have used (Linux's /proc, 100 ticks a second).
function treeCpuMs(rootPid) {
  const processes = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      processes.set(Number(name), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch (error) {
      // the process ended meanwhile
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = processes.get(p) ? processes.get(p).parent : 0) if (p === rootPid) return true;
    return false;
  };
  let ticks = 0;
  for (const [pid, { ticks: t }] of processes) if (inTree(pid)) ticks += t;
  return ticks * 10;
}

async function cpuPerFrame(browser, base, store, viewport) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(viewport);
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
    const entries = await page.evaluate(() => Module.ccall('millstone_dump_store', 'string', [], []).split('\n').length - 1);
    const before = await task();
    const browserBefore = treeCpuMs(browser.process().pid);
    const elapsed = await page.evaluate((frames) => new Promise((done) => {
      const start = performance.now();
      let n = 0;
      const f = () => (++n >= frames ? done(performance.now() - start) : requestAnimationFrame(f));
      requestAnimationFrame(f);
    }), measuredFrames);
    const cpu = ((await task()) - before) * 1000 / measuredFrames;
    const browserCpu = (treeCpuMs(browser.process().pid) - browserBefore) / measuredFrames;
    return { cpu, browserCpu, frameMs: elapsed / measuredFrames, entries };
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
    console.log('the download by file (as on disk, and compressed):');
    downloadSizes(pageDir);
    const game = [], triangle = [], download = [], ratio = [];
    for (let i = 0; i < runs; ++i) {
      const t = await firstFrame(browser, base + 'triangle.html');
      const g = await firstFrame(browser, base + 'index.html');
      triangle.push(t.first);
      game.push(g.first);
      download.push(g.download);
      ratio.push(g.first / (t.first + g.download));
    }
    console.log('first presented frame, one-triangle page: ' + range(triangle, 'ms'));
    console.log('first presented frame, the game:          ' + range(game, 'ms'));
    console.log('the game\'s files arriving (its download): ' + range(download, 'ms'));
    console.log('the game / (the triangle + the download): ' + range(ratio, 'x'));
    const stores = [['fresh store', null]];
    if (storeFile) stores.push([path.basename(storeFile), fs.readFileSync(storeFile)]);
    // The phone's own pixels (scale 3), and its CSS pixels (scale 1), where SwiftShader draws a ninth as many.
    for (const [name, bytes, viewport] of stores.flatMap(([n, b]) => [[n + ', scale 3', b, phone],
                                                                        [n + ', scale 1', b, { ...phone, deviceScaleFactor: 1 }]])) {
      const cpu = [], browserCpu = [], frame = [];
      let entries = 0;
      for (let i = 0; i < runs; ++i) {
        const r = await cpuPerFrame(browser, base, bytes, viewport);
        cpu.push(r.cpu);
        browserCpu.push(r.browserCpu);
        frame.push(r.frameMs);
        entries = r.entries;
      }
      console.log(`${name} (${entries} stored entries): CPU per frame, the page's main thread ${range(cpu, 'ms')}; ` +
                  `the whole browser ${range(browserCpu, 'ms')}; frame interval ${range(frame, 'ms')}`);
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
