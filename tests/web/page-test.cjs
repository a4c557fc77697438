// The game's page in Debian's headless Chromium, driven through its DevTools protocol (puppeteer-core), on a
// phone's viewport (390 x 844, touch, scale 3): it starts and draws the same mine as the desktop, touches on
// Add and OK hire a worker that the store in IndexedDB holds, the test ad network answers, a hidden tab stops
// game time and writes the store, and the progress is still there after a reload. A second tab of the game is
// refused and writes nothing; a tablet's viewport shows the whole HUD; the page is installable (its manifest
// and icons) and, with the server gone and the network cut, starts again from its service worker's copy.
// A purchase vibrates (navigator.vibrate, stubbed in the page) with the vibration setting on and not once the
// settings window has turned it off; an English game never fetches the Chinese, Japanese and Korean font, not
// even with the settings' language list shown, and choosing Korean fetches it and draws the Korean words.
// WEB_TEST_VERBOSE=1 prints the store after the hire.
// Usage: node page-test.cjs PAGE_FOLDER [DESKTOP_PNG] (scripts/web.sh test); DESKTOP_PNG is the desktop game's
// screenshot of a fresh store at the phone's size, which the page's first picture is compared with by region. Every wait is for an event of the page (its
// first frame, a store write), bounded only so that a broken page fails instead of hanging.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { chromiumArgs, freePort, serve } = require('./serve.cjs');

const pageDir = process.argv[2];
const desktopShot = process.argv[3];
const outDir = path.join(path.dirname(pageDir), 'web-test');
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const tablet = { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// The HUD's controls of the main window on a fresh store, each of which must lie on the canvas.
const kHud = ['Root/BottomPanel/Add', 'Root/BottomPanel/Merge', 'Root/BottomPanel/Income', 'Root/btnSetting',
              'Root/btnMap', 'Root/btnPorter', 'Root/btnMachine'];
// Mean colour per channel of a region may differ this much from the desktop's (the tutorial's hand moves).
const kRegionTolerance = 20;
const patience = 120000; // ms: SwiftShader on a busy machine is slow, but a page that never starts must fail

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

// Loads the page and waits for its first frame; the console's lines are kept in `log`.
async function open(page, url, log) {
  await page.goto(url);
  await page.waitForFunction(() => window.Module && (Module.firstFrameAt || Module.failed), { timeout: patience });
  return page.evaluate(() => Module.firstFrameAt);
}

// Records the page's calls of navigator.vibrate in window.vibrations (a headless browser has no vibrator).
function stubVibration(page) {
  return page.evaluateOnNewDocument(() => {
    window.vibrations = [];
    Object.defineProperty(Navigator.prototype, 'vibrate', {
      configurable: true,
      value: function(pattern) { window.vibrations.push(pattern); return true; },
    });
  });
}

const vibrations = (page) => page.evaluate(() => window.vibrations);

// Waits for this many of the page's frames (a window's opening animation).
function frames(page, count) {
  return page.evaluate((n) => new Promise((done) => {
    let left = n;
    const frame = () => (--left <= 0 ? done() : requestAnimationFrame(frame));
    requestAnimationFrame(frame);
  }), count);
}

function dumpStore(page) {
  return page.evaluate(() => Module.ccall('millstone_dump_store', 'string', [], []));
}

// key -> value of a dump (key, tab, kind, tab, value per line).
function parseDump(text) {
  const entries = new Map();
  for (const line of text.split('\n')) {
    const [key, , value] = line.split('\t');
    if (key) entries.set(key, value);
  }
  return entries;
}

function locate(page, window, element) {
  return page.evaluate((w, e) => Module.ccall('millstone_locate', 'string', ['string', 'string'], [w, e]), window,
                       element);
}

// Waits until the window of that name is open (or closed).
function waitOpen(page, window, open) {
  return page.waitForFunction((w, o) => Module.ccall('millstone_window_open', 'number', ['string'], [w]) === o,
                              { timeout: patience }, window, open ? 1 : 0).then(() => true, () => false);
}

// Taps an element the way a finger does, at its place on the canvas, once its window is open and has had
// the frames of its opening animation (a tap during it lands beside the moving element).
async function tapElement(page, window, element) {
  if (!await waitOpen(page, window, true)) return false;
  await frames(page, 30);
  await page.waitForFunction((w, e) => Module.ccall('millstone_locate', 'string', ['string', 'string'], [w, e]),
                             { timeout: patience }, window, element).catch(() => {});
  const place = await locate(page, window, element);
  if (!place) return false;
  const [x, y] = place.split(' ').map(Number);
  const size = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
  await page.touchscreen.tap(x * size[0] / 540, y * size[1] / 960);
  return true;
}

// Waits until the store on the page's file system holds `key` (with `value`, when given), then until that
// state is in IndexedDB: the write asked for after the commit has finished.
async function waitForStored(page, key, value) {
  await page.waitForFunction((k, v) => Module.ccall('millstone_dump_store', 'string', [], []).split('\n')
                               .some((line) => line.startsWith(k + '\t') && (v === undefined || line.endsWith('\t' + v))),
                             { timeout: patience }, key, value);
  await page.waitForFunction(() => Module.saveFlushed >= Module.saveFlushAsked, { timeout: patience });
}

// Whether the store file in IndexedDB holds the same bytes as the store on the page's file system.
function storedAsOnPage(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const file = '/progress/millstone-prefs.db';
    const onPage = FS.readFile(file);
    const request = indexedDB.open('/progress');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const get = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        const stored = get.result && get.result.contents;
        request.result.close();
        resolve(Boolean(stored) && stored.length === onPage.length && stored.every((b, i) => b === onPage[i]));
      };
    };
  }));
}

// The share of the pixels around an element (a box of half-sizes hx, hy in reference pixels) that differ
// clearly from the box's commonest colour: the ink of a label's letters (a missing letter draws nothing).
async function inkAround(page, window, element, hx, hy) {
  const place = await locate(page, window, element);
  if (!place) return 0;
  const [x, y] = place.split(' ').map(Number);
  const size = await page.evaluate(() => [innerWidth, innerHeight]);
  const sx = size[0] / 540, sy = size[1] / 960;
  const png = await page.screenshot({ encoding: 'base64',
                                      clip: { x: (x - hx) * sx, y: (y - hy) * sy, width: 2 * hx * sx, height: 2 * hy * sy } });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const key = (pixels[i] >> 4) << 8 | (pixels[i + 1] >> 4) << 4 | pixels[i + 2] >> 4;
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const common = [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0];
    const base = [(common >> 8) * 16 + 8, ((common >> 4) & 15) * 16 + 8, (common & 15) * 16 + 8];
    let ink = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if (Math.max(...base.map((v, c) => Math.abs(v - pixels[i + c]))) > 60) ++ink;
    }
    return ink / (pixels.length / 4);
  }, png);
}

// Mean colour of each cell of a grid over a screenshot, read back in the page from the PNG.
function regionColours(page, png, columns, rows) {
  return page.evaluate(async (data, columns, rows) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const cells = [];
    for (let row = 0; row < rows; ++row) {
      for (let column = 0; column < columns; ++column) {
        const x0 = Math.floor(column * image.width / columns), x1 = Math.floor((column + 1) * image.width / columns);
        const y0 = Math.floor(row * image.height / rows), y1 = Math.floor((row + 1) * image.height / rows);
        const sum = [0, 0, 0];
        for (let y = y0; y < y1; ++y) {
          for (let x = x0; x < x1; ++x) {
            const i = 4 * (y * image.width + x);
            sum[0] += pixels[i]; sum[1] += pixels[i + 1]; sum[2] += pixels[i + 2];
          }
        }
        const n = (x1 - x0) * (y1 - y0);
        cells.push(sum.map((v) => Math.round(v / n)));
      }
    }
    return cells;
  }, png, columns, rows);
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const port = await freePort();
  const server = await serve(pageDir, port);
  const log = [];
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'millstone-web-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile, // one profile for the whole test: IndexedDB survives the reload
    args: chromiumArgs,
  });
  try {
    const page = await browser.newPage();
    page.on('console', (message) => log.push(message.text()));
    page.on('pageerror', (error) => log.push('page error: ' + error.message));
    const fontFetches = []; // the later font's requests, from every page of the test
    const watchFonts = (p) => p.on('request', (request) => {
      if (/\/Fonts\//.test(request.url())) fontFetches.push(request.url());
    });
    watchFonts(page);
    await stubVibration(page);
    await page.setViewport(phone);
    const url = `http://127.0.0.1:${port}/index.html`;

    // 1. The game starts and draws the mine.
    const started = Date.now();
    const firstFrame = await open(page, url, log);
    check(Boolean(firstFrame), 'the page presents its first frame');
    console.log(`     first frame after ${Date.now() - started} ms (page clock: ${Math.round(firstFrame)} ms)`);
    const shot = await page.screenshot({ encoding: 'base64' });
    fs.writeFileSync(path.join(outDir, 'first-frame.png'), Buffer.from(shot, 'base64'));
    const cells = await regionColours(page, shot, 3, 6);
    if (desktopShot) {
      // The same fresh mine as on the desktop: sky, millstone, panels and HUD in the same places and colours.
      const desktop = await regionColours(page, fs.readFileSync(desktopShot).toString('base64'), 3, 6);
      const worst = Math.max(...cells.map((cell, i) => Math.max(...cell.map((v, c) => Math.abs(v - desktop[i][c])))));
      check(worst <= kRegionTolerance, `the first picture matches the desktop's by region (worst channel ${worst})`);
    } else {
      console.log('     (no desktop screenshot given: the picture is not compared)');
    }

    // 2. Taps as touches: Add, then OK in the new worker's window; the first worker is free and stands in
    // row 1 of pole 1, and the store in the browser says so.
    const before = parseDump(await dumpStore(page));
    check(!before.has('Animal_Key_1_1_1'), 'a fresh store has no worker');
    check(await tapElement(page, 'MainWindow', 'Root/BottomPanel/Add'), 'Add is on the canvas');
    check(await tapElement(page, 'NewWorkerWindow', 'Root/btnOK'), 'a tap on Add opens the new worker\'s window');
    check(JSON.stringify(await vibrations(page)) === '[20]',
          'the purchase vibrates once, briefly, with the vibration setting on as on a first start ' +
            JSON.stringify(await vibrations(page)));
    await waitForStored(page, 'Animal_Key_1_1_1').catch(() => {});
    const afterText = await dumpStore(page);
    const after = parseDump(afterText);
    if (process.env.WEB_TEST_VERBOSE) console.log(afterText);
    check(after.get('Animal_Key_1_1_1') === '1', 'after OK the worker is stored in row 1 of pole 1');
    check(after.get('Gold') === '180', 'the first worker costs nothing: the gold is the starting 180');

    // The test ad network answers in the page as on the desktop (there without a thread of its own): both
    // adverts the game asks for at start have loaded by now (0.5 s of game time each).
    check(log.some((line) => line.includes('HandleOnAdLoaded event received')) &&
            log.some((line) => line.includes('HandleRewardedAdLoaded event received')),
          'the test ad network answers the game\'s loads');

    // 3. Hidden (another tab in front): no frame runs, so game time stands still, and the store is written to
    // IndexedDB at once; shown again, the game goes on. A hidden page runs no animation frames: poll by timer.
    const gameTime = () => page.evaluate(() => Module.ccall('millstone_game_time', 'number', [], []));
    const asked = await page.evaluate(() => Module.saveFlushAsked || 0);
    const other = await browser.newPage();
    await other.bringToFront();
    check(await page.evaluate(() => document.visibilityState) === 'hidden', 'a tab in front hides the game');
    const written = await page.waitForFunction((n) => Module.saveFlushAsked > n && Module.saveFlushed >= Module.saveFlushAsked,
                                               { polling: 50, timeout: patience }, asked).then(() => true, () => false);
    check(written, 'hiding the page writes the store to IndexedDB');
    const hiddenAt = await gameTime();
    await other.evaluate(() => new Promise((done) => {
      let frames = 0;
      const frame = () => (++frames >= 30 ? done() : requestAnimationFrame(frame));
      frame();
    }));
    check(await gameTime() === hiddenAt, 'game time stands still while the page is hidden');
    await other.close();
    await page.bringToFront();
    const resumed = await page.waitForFunction((t) => Module.ccall('millstone_game_time', 'number', [], []) > t,
                                               { polling: 50, timeout: patience }, hiddenAt).then(() => true, () => false);
    check(resumed, 'shown again, the game goes on');

    // 4. Reload: the progress comes back from IndexedDB.
    await open(page, url, log);
    const reloaded = parseDump(await dumpStore(page));
    check(reloaded.get('Animal_Key_1_1_1') === '1', 'after a reload the worker is still stored');

    // 5. A second tab of the game on the same origin says why it does not start and never loads the game, so
    // it cannot open the store: what IndexedDB holds is still what the first tab wrote.
    const dumped = await dumpStore(page);
    const second = await browser.newPage();
    const secondLoads = [];
    second.on('request', (request) => secondLoads.push(request.url()));
    await second.setViewport(phone);
    await open(second, url, log);
    const refusal = await second.evaluate(() => ({
      otherTab: Module.otherTab === true,
      shown: getComputedStyle(document.getElementById('failure')).display !== 'none' &&
               document.getElementById('failure').textContent.includes('another tab'),
      gameLoaded: typeof Module.ccall === 'function',
    }));
    check(refusal.otherTab && refusal.shown, 'a second tab shows that the game is open in another tab');
    check(!refusal.gameLoaded && !secondLoads.some((u) => /millstone\.(js|wasm|data)/.test(u)),
          'the second tab loads none of the game');
    await second.close();
    await page.bringToFront();
    await page.waitForFunction(() => Module.saveFlushed >= Module.saveFlushAsked, { polling: 50, timeout: patience });
    check(await dumpStore(page) === dumped && await storedAsOnPage(page),
          'the first tab\'s store is unchanged, and IndexedDB holds what the first tab wrote');

    // 6. A tablet (fresh profile, touch): the whole HUD is on the canvas and Add answers a tap.
    const context = await browser.createBrowserContext();
    const pad = await context.newPage();
    pad.on('console', (message) => log.push('tablet: ' + message.text()));
    pad.on('pageerror', (error) => log.push('page error: tablet: ' + error.message));
    watchFonts(pad);
    await stubVibration(pad);
    await pad.setViewport(tablet);
    check(Boolean(await open(pad, url, log)), 'the page starts on a tablet\'s viewport');
    const places = await Promise.all(kHud.map((element) => locate(pad, 'MainWindow', element)));
    const off = kHud.filter((element, i) => {
      if (!places[i]) return true;
      const [x, y] = places[i].split(' ').map(Number);
      return !(x >= 0 && x <= 540 && y >= 0 && y <= 960);
    });
    check(off.length === 0, 'the whole HUD is on the tablet\'s canvas' + (off.length ? ' (not: ' + off.join(', ') + ')' : ''));
    fs.writeFileSync(path.join(outDir, 'tablet.png'), await pad.screenshot());

    // The settings window turns vibration off (stored as "OpenVirate"); the same purchase is then silent.
    // Taps the gear once no other window is in front.
    const settingsOpen = async () => {
      await waitOpen(pad, 'NewWorkerWindow', false);
      return tapElement(pad, 'MainWindow', 'Root/btnSetting');
    };
    check(await settingsOpen() && await tapElement(pad, 'SettingWindow', 'Root/BG/Vibration/btnSwitch'),
          'the settings window opens from the gear and its vibration switch answers a tap');
    const switchedOff = await waitForStored(pad, 'OpenVirate', '0').then(() => true, () => false);
    check(switchedOff, 'the vibration switch stores "OpenVirate" as 0');
    const englishInk = await inkAround(pad, 'SettingWindow', 'Root/BG/Title', 80, 20);
    check(fontFetches.length === 0 && !log.some((line) => line.includes('Cannot open the font')),
          'an English game with the language list shown fetches no later font ' + JSON.stringify(fontFetches));
    check(await tapElement(pad, 'SettingWindow', 'Root/BG/btnClose') && await waitOpen(pad, 'SettingWindow', false),
          'the settings window closes');
    check(await tapElement(pad, 'MainWindow', 'Root/BottomPanel/Add') &&
            await tapElement(pad, 'NewWorkerWindow', 'Root/btnOK') && await waitOpen(pad, 'NewWorkerWindow', false),
          'on the tablet a tap on Add opens the new worker\'s window, and OK closes it');
    await waitForStored(pad, 'Animal_Key_1_1_1').catch(() => {});
    check(parseDump(await dumpStore(pad)).get('Animal_Key_1_1_1') === '1' &&
            (await vibrations(pad)).length === 0,
          'with vibration off the same purchase is made and does not vibrate');

    // Korean: its font comes when chosen, and the settings' title is drawn in Korean letters.
    check(await settingsOpen() && await tapElement(pad, 'SettingWindow', 'Root/BG/Languages/Lang_23'),
          'the language list answers a tap on Korean');
    const korean = await waitForStored(pad, 'CurLanguage', '23').then(() => true, () => false);
    check(korean && fontFetches.length === 1 && fontFetches[0].endsWith('/Fonts/wqy-microhei.ttc'),
          'choosing Korean fetches its font once, then the game speaks Korean ' + JSON.stringify(fontFetches));
    await frames(pad, 10);
    fs.writeFileSync(path.join(outDir, 'tablet-korean.png'), await pad.screenshot());
    const koreanInk = await inkAround(pad, 'SettingWindow', 'Root/BG/Title', 80, 20);
    console.log(`     ink of the settings' title: English ${englishInk.toFixed(3)}, Korean ${koreanInk.toFixed(3)}`);
    check(koreanInk > englishInk / 3 && !log.some((line) => line.includes('Cannot open the font')),
          'the Korean title is drawn (its letters have ink like the English ones)');
    // The service worker kept the font as it came: offline, the Korean game starts with it.
    await pad.evaluate(() => navigator.serviceWorker.ready);
    await pad.setOfflineMode(true);
    const keptFont = [];
    const onResponse = (response) => {
      if (/\/Fonts\//.test(response.url())) keptFont.push(response.fromServiceWorker() && response.ok());
    };
    pad.on('response', onResponse);
    const failedBefore = log.filter((line) => line.includes('could not fetch')).length;
    check(Boolean(await open(pad, url, log)), 'offline, the kept Korean page starts');
    await pad.waitForFunction(() => Module.onDemandFiles && Object.keys(Module.onDemandFiles).length > 0,
                              { timeout: patience }).catch(() => {});
    await pad.evaluate(() => Promise.all(Object.values(Module.onDemandFiles || {})));
    check(keptFont.length === 1 && keptFont[0] &&
            log.filter((line) => line.includes('could not fetch')).length === failedBefore,
          'offline, the Korean font comes from the service worker\'s copy ' + JSON.stringify(keptFont));
    pad.off('response', onResponse);
    await pad.setOfflineMode(false);
    await context.close();

    // 7. A page a player can keep: the manifest names the game and its icons, and its service worker keeps
    // the files, so with the server gone and the network cut a reload still starts the game.
    await page.bringToFront();
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const response = await fetch(link.href);
      const body = await response.json();
      const icons = await Promise.all((body.icons || []).map(async (icon) => {
        const image = new Image();
        image.src = new URL(icon.src, link.href).href;
        await image.decode().catch(() => {});
        return { sizes: icon.sizes, type: icon.type, size: image.naturalWidth + 'x' + image.naturalHeight };
      }));
      return { ok: response.ok, body, icons };
    });
    const m = manifest.body;
    check(manifest.ok && m.name === 'Millstone Mine' && Boolean(m.short_name) && Boolean(m.start_url) &&
            ['fullscreen', 'standalone', 'minimal-ui'].includes(m.display),
          'the manifest is served and names the game, its start page and an app display');
    check(['192x192', '512x512'].every((size) => manifest.icons.some((icon) => icon.sizes === size &&
            icon.type === 'image/png' && icon.size === size)),
          'the manifest\'s icons (192 and 512 pixels) are served at their sizes');
    const worker = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done));
      }
      return registration.active.scriptURL;
    });
    check(worker.endsWith('/service-worker.js'), 'the service worker registers and controls the page');
    server.kill();
    await page.setOfflineMode(true);
    const cut = await page.evaluate(() => fetch('not-kept.txt').then(() => false, () => true));
    check(cut, 'the network is cut (a file the page never kept cannot be fetched)');
    check(Boolean(await open(page, url, log)), 'without a network the kept page starts the game');
    check(parseDump(await dumpStore(page)).get('Animal_Key_1_1_1') === '1', 'offline, the progress is there');
    await page.setOfflineMode(false);

    // A script error stops the page's frames for good (the first touch opening the sound did once).
    const errors = log.filter((line) => line.startsWith('page error:'));
    check(errors.length === 0, 'the page raised no script error' + (errors.length ? ': ' + errors[0] : ''));
  } finally {
    fs.writeFileSync(path.join(outDir, 'console.log'), log.join('\n') + '\n');
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (failures.length > 0) {
    console.log(`${failures.length} check(s) failed; the page's console is in ${outDir}/console.log`);
    process.exit(1);
  }
  console.log('all page checks passed');
}

main().catch((error) => {
  console.error('page test: ' + (error.stack || error));
  process.exit(1);
});
