#!/usr/bin/env node
// Browser tests of the web build in the system's chromium. Prints one line per
// test and closes with "N passed, N failed"; exits non-zero on any failure.
// MIXORA_WEB_TESTS=substring runs only the tests whose names contain it.
'use strict';
const assert = require('assert');
const path = require('path');
const { start, openLab, state, waitState, headless, canvasPng, pngFileUrl, meanDiff, diff, nativeCheck } = require('./lib.js');

const tests = [];
const test = (name, fn) => tests.push({ name, fn });
const G = 9.81;

// Sends one devicemotion event; null leaves a reading out as headless chromium does.
function motion(page, x, y, z) {
  return page.evaluate(([x, y, z]) => {
    window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x, y, z }, acceleration: { x: 0, y: 0, z: 0 }, interval: 16,
    }));
  }, [x, y, z]);
}
const advance = (page, ms) => page.evaluate((ms) => window.mixoraAdvance(ms), ms);

// ---- start-up and pictures ----

test('pictures and state match the headless app at 750x1334: welcome, tilted empty vessel', async (env) => {
  const begun = 'mixora-storage 1\nBegin=1\n';
  const r30 = Math.PI / 6;
  const cases = [
    { name: 'welcome', script: ['wait 2400'], ms: 2400 },
    // The headless `tilt 30` reading, as a phone sends it.
    { name: 'tilted vessel', script: ['tilt 30', 'wait 3000'], ms: 3000, begun: true, motion: [G * Math.sin(r30), G * Math.cos(r30), 0] },
  ];
  const shots = [];
  for (const c of cases) {
    const { json, dir } = headless([...c.script, 'state', 'shot shot.png'], { storageText: c.begun ? begun : null });
    const init = c.begun ? () => localStorage.setItem('Mixora2', JSON.stringify({ Begin: '1' })) : null;
    const { ctx, page, errors } = await openLab(env, { query: 'seed=1&clock=manual', init });
    try {
      if (c.motion) await motion(page, ...c.motion);
      await advance(page, c.ms);
      const web = await state(page);
      // Same virtual clock, same seed: the same frame and the same lab.
      assert.deepStrictEqual(web, json[0], c.name);
      assert.deepStrictEqual([web.W, web.H], [750, 1334]);
      assert.deepStrictEqual(errors, []);
      shots.push({ name: c.name, web: await canvasPng(page), native: pngFileUrl(path.join(dir, 'shot.png')) });
    } finally {
      await ctx.close();
    }
  }
  for (let i = 0; i < shots.length; ++i) {
    const other = shots[(i + 1) % shots.length];
    // Fonts differ between the browser and Pango: compare blurred.
    const same = await meanDiff(env, shots[i].web, shots[i].native, 3);
    const apart = await meanDiff(env, shots[i].web, other.native, 3);
    console.log(`    ${shots[i].name}: mean difference to headless ${same.toFixed(3)} (to ${other.name}: ${apart.toFixed(3)})`);
    assert.ok(same < 1.5, `${shots[i].name} differs from headless by ${same}`);
    assert.ok(apart > 3 * same && apart > 1, `the comparison does not tell ${shots[i].name} from ${other.name}`);
  }
});

test('every canvas operation draws as Cairo draws it: gradients, strokes, blend, tint, masks, images, text', async (env) => {
  const native = pngFileUrl(nativeCheck());
  const ctx = await env.browser.newContext({ viewport: { width: 750, height: 1334 } });
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  try {
    await page.goto(env.check);
    await page.evaluate(() => window.checkReady);
    const web = await canvasPng(page);
    const d = await diff(env, web, native, 3);
    console.log(`    mean difference ${d.mean.toFixed(3)}, worst 50 px tile ${d.worst.toFixed(2)}`);
    assert.deepStrictEqual(errors, []);
    assert.ok(d.mean < 1, `mean difference ${d.mean}`);
    assert.ok(d.worst < 12, `a tile differs by ${d.worst}`);
  } finally {
    await ctx.close();
  }
});

test('tap through the welcome screen on the real clock, and the begin flag survives a reload', async (env) => {
  const { ctx, page, errors } = await openLab(env);
  try {
    const s = await waitState(page, (s) => s.isWelcome === 0 && Math.abs(s.icons.LibraryMenuIcon.y - 0.6 * s.H) < 1);
    const icon = s.icons.LibraryMenuIcon;
    await page.touchscreen.tap(icon.x / 2, icon.y / 2);
    // The library icon goes back to its corner.
    await waitState(page, (s) => s.isWelcome === 2 && !s.icons.welcomeShown && s.icons.LibraryMenuIcon.y < 0.2 * s.H);
    const saved = await page.evaluate(() => localStorage.getItem('Mixora2'));
    assert.deepStrictEqual(JSON.parse(saved), { Begin: '1' });
    await page.reload();
    await page.waitForFunction(() => window.Module && Module._mixora_ticks && Module._mixora_ticks() > 2);
    const again = await waitState(page, (s) => s.Database && s.Database.chemicals > 0);
    assert.strictEqual(again.isWelcome, 2, 'no welcome screen once begun');
    assert.deepStrictEqual(errors, []);
  } finally {
    await ctx.close();
  }
});

test('a tap asks for motion once (as iPhones want) and for full screen in portrait whenever the page left it', async (env) => {
  const init = () => {
    window.__asked = [];
    window.__full = null;
    Object.defineProperty(Document.prototype, 'fullscreenElement', { get: () => window.__full, configurable: true });
    window.DeviceMotionEvent.requestPermission = () => { window.__asked.push('motion'); return Promise.resolve('granted'); };
    Element.prototype.requestFullscreen = function () {
      window.__asked.push('fullscreen');
      window.__full = this;
      return Promise.resolve();
    };
    screen.orientation.lock = (o) => { window.__asked.push('lock ' + o); return Promise.resolve(); };
  };
  const { ctx, page } = await openLab(env, { init });
  try {
    const s = await waitState(page, (s) => s.isWelcome === 0 && Math.abs(s.icons.LibraryMenuIcon.y - 0.6 * s.H) < 1);
    assert.deepStrictEqual(await page.evaluate(() => window.__asked), [], 'nothing asked before a gesture');
    await page.touchscreen.tap(s.icons.LibraryMenuIcon.x / 2, s.icons.LibraryMenuIcon.y / 2);
    await page.waitForFunction(() => window.__asked.length >= 3);
    // In full screen a tap asks nothing more.
    await page.touchscreen.tap(100, 300);
    await page.waitForTimeout(100);
    assert.deepStrictEqual((await page.evaluate(() => window.__asked)).sort(), ['fullscreen', 'lock portrait', 'motion']);
    // The user leaves full screen: the next tap asks for it again, motion not.
    await page.evaluate(() => { window.__full = null; document.dispatchEvent(new Event('fullscreenchange')); });
    await page.touchscreen.tap(100, 300);
    await page.waitForFunction(() => window.__asked.length >= 5);
    assert.deepStrictEqual((await page.evaluate(() => window.__asked)).sort(),
      ['fullscreen', 'fullscreen', 'lock portrait', 'lock portrait', 'motion']);
  } finally {
    await ctx.close();
  }
});

test('the mouse is the finger too', async (env) => {
  const { ctx, page } = await openLab(env, { context: { isMobile: false, hasTouch: false } });
  try {
    const s = await waitState(page, (s) => s.isWelcome === 0 && Math.abs(s.icons.LibraryMenuIcon.y - 0.6 * s.H) < 1);
    // A desktop window of 375 × 667 CSS pixels still gets the full-height column.
    await page.mouse.click(s.icons.LibraryMenuIcon.x * 375 / s.W, s.icons.LibraryMenuIcon.y * 667 / s.H);
    await waitState(page, (s) => s.isWelcome === 2);
  } finally {
    await ctx.close();
  }
});

// ---- motion ----

test('device motion maps to the tilt: upright, turned, upside down, face up, and iPhone signs', async (env) => {
  const r30 = Math.PI / 6;
  const cases = [
    // accelerationIncludingGravity in m/s², expected (xfact, yfact, zfact) and angle
    { name: 'upright', g: [0, G, 0], f: [0, 1, 0], angle: 0 },
    { name: 'top turned right by 30°', g: [-G * Math.sin(r30), G * Math.cos(r30), 0], f: [-0.5, Math.cos(r30), 0], angle: -r30 },
    { name: 'top turned left by 30°', g: [G * Math.sin(r30), G * Math.cos(r30), 0], f: [0.5, Math.cos(r30), 0], angle: r30 },
    { name: 'upside down', g: [0.01, -G, 0], f: [0, -1, 0], angle: Math.PI },
    { name: 'lying face up', g: [0, 0, G], f: [0, 0, 1], angle: 0 },
    { name: 'iPhone, upright', g: [0, -G, 0], f: [0, 1, 0], angle: 0, query: '&motionflip=1' },
    { name: 'iPhone, turned right by 30°', g: [G * Math.sin(r30), -G * Math.cos(r30), 0], f: [-0.5, Math.cos(r30), 0], angle: -r30, query: '&motionflip=1' },
  ];
  for (const c of cases) {
    const { ctx, page } = await openLab(env, { query: 'seed=1&clock=manual' + (c.query || '') });
    try {
      await motion(page, ...c.g);
      await advance(page, 1000);
      const a = (await state(page)).Ameter;
      const got = [a.xfact, a.yfact, a.zfact];
      got.forEach((v, i) => assert.ok(Math.abs(v - c.f[i]) < 0.01, `${c.name}: factors ${got} want ${c.f}`));
      assert.ok(Math.abs(Math.abs(a.angle) - Math.abs(c.angle)) < 0.01 && (c.angle === 0 || Math.abs(c.angle) > 3 ||
        Math.sign(a.angle) === Math.sign(c.angle)), `${c.name}: angle ${a.angle} want ${c.angle}`);
      if (c.name === 'upside down') assert.ok(Math.abs(a.angle) > 3.1, 'upside down reads near ±π');
    } finally {
      await ctx.close();
    }
  }
});

test('motion events without readings are ignored and the keys keep the tilt', async (env) => {
  const { ctx, page } = await openLab(env, { query: 'seed=1&clock=manual' });
  try {
    await motion(page, null, null, null);
    await advance(page, 500);
    let a = (await state(page)).Ameter;
    assert.deepStrictEqual([a.xfact, a.yfact, a.zfact], [0, 1, 0]);
    // ArrowRight held for half a second turns about 45° (90° per second).
    await page.keyboard.down('ArrowRight');
    await advance(page, 500);
    await page.keyboard.up('ArrowRight');
    await advance(page, 1000);
    a = (await state(page)).Ameter;
    assert.ok(Math.abs(a.angle - Math.PI / 4) < 0.05, `turned to ${a.angle}`);
    // T turns the device over.
    await page.keyboard.press('t');
    await advance(page, 1000);
    a = (await state(page)).Ameter;
    assert.ok(Math.abs(a.angle + 3 * Math.PI / 4) < 0.05, `turned over to ${a.angle}`);
    // Once the device sends motion, the keys no longer decide.
    await motion(page, 0, G, 0);
    await advance(page, 1000);
    a = (await state(page)).Ameter;
    assert.ok(Math.abs(a.angle) < 0.01, `motion takes over: ${a.angle}`);
  } finally {
    await ctx.close();
  }
});

test('space shakes the vessel', async (env) => {
  const { ctx, page } = await openLab(env, { query: 'seed=1&clock=manual' });
  try {
    await page.keyboard.down(' ');
    await advance(page, 1000);
    const a = (await state(page)).Ameter;
    await page.keyboard.up(' ');
    // The vessel is dry: only the dry shake level rises (0.5 for each of 20 samples).
    assert.ok(a.shaking2 > 5, `shaking2 ${a.shaking2}`);
    assert.strictEqual(a.shaking, 1);
  } finally {
    await ctx.close();
  }
});

// ---- frame loop ----

test('45 ticks per second whatever the display refresh rate', async (env) => {
  // Animation frames are driven by hand with the timestamps of each display rate.
  const init = () => {
    let q = [];
    window.requestAnimationFrame = (cb) => { q.push(cb); return q.length; };
    window.__frame = (ts) => { const run = q; q = []; run.forEach((cb) => cb(ts)); };
  };
  for (const hz of [30, 60, 90, 120, 144]) {
    const { ctx, page } = await openLab(env, { init });
    try {
      const ticks = await page.evaluate((hz) => {
        const before = window.mixoraTicks();
        for (let i = 0; i * 1000 / hz <= 2000 + 1e-9; ++i) window.__frame(1000 + i * 1000 / hz);
        return window.mixoraTicks() - before;
      }, hz);
      assert.ok(ticks === 90 || ticks === 89, `${hz} Hz: ${ticks} ticks in 2 s`);
    } finally {
      await ctx.close();
    }
  }
});

test('a stalled page skips ahead instead of running the missed ticks', async (env) => {
  const init = () => {
    let q = [];
    window.requestAnimationFrame = (cb) => { q.push(cb); return q.length; };
    window.__frame = (ts) => { const run = q; q = []; run.forEach((cb) => cb(ts)); };
  };
  const { ctx, page } = await openLab(env, { init });
  try {
    const ticks = await page.evaluate(() => {
      window.__frame(0);
      const before = window.mixoraTicks();
      window.__frame(60000);  // a minute in a background tab
      const stalled = window.mixoraTicks() - before;
      for (let i = 1; i <= 45; ++i) window.__frame(60000 + i * 1000 / 45);
      return [stalled, window.mixoraTicks() - before];
    });
    assert.ok(ticks[0] >= 1 && ticks[0] <= 10, `ran ${ticks[0]} ticks after the stall`);
    assert.ok(ticks[1] - ticks[0] >= 44 && ticks[1] - ticks[0] <= 46, `then ${ticks[1] - ticks[0]} in a second`);
  } finally {
    await ctx.close();
  }
});

// ---- sound ----

test('sounds play through Web Audio once the first tap unlocks it', async (env) => {
  const init = () => {
    window.__played = 0;
    window.__contexts = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...a) { window.__played++; return start.apply(this, a); };
    const AC = window.AudioContext;
    window.AudioContext = class extends AC {
      constructor(...a) { super(...a); window.__contexts.push(this); }
    };
  };
  const { ctx, page } = await openLab(env, { init });
  try {
    const s = await waitState(page, (s) => s.isWelcome === 0 && Math.abs(s.icons.LibraryMenuIcon.y - 0.6 * s.H) < 1);
    assert.strictEqual(await page.evaluate(() => window.__contexts.length), 1);
    assert.strictEqual(await page.evaluate(() => window.__contexts[0].state), 'suspended', 'locked before a gesture');
    const before = await page.evaluate(() => window.__played);
    await page.touchscreen.tap(s.icons.LibraryMenuIcon.x / 2, s.icons.LibraryMenuIcon.y / 2);
    await waitState(page, (s) => s.isWelcome === 2);
    await page.waitForFunction(() => window.__contexts[0].state === 'running', null, { timeout: 10000 });
    await page.waitForFunction((n) => window.__played > n, before, { timeout: 10000 });
  } finally {
    await ctx.close();
  }
});

// ---- install and offline ----

test('manifest and icons let the lab install full screen in portrait', async (env) => {
  const ctx = await env.browser.newContext({ serviceWorkers: 'block' });
  const page = await ctx.newPage();
  try {
    await page.goto(env.base);
    const href = await page.getAttribute('link[rel=manifest]', 'href');
    const m = await (await page.request.get(new URL(href, env.base).href)).json();
    assert.strictEqual(m.display, 'fullscreen');
    assert.strictEqual(m.orientation, 'portrait');
    assert.strictEqual(m.start_url, './');
    const sizes = m.icons.map((i) => i.sizes);
    assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), `icon sizes ${sizes}`);
    for (const icon of m.icons) {
      const res = await page.request.get(new URL(icon.src, env.base).href);
      assert.strictEqual(res.status(), 200, icon.src);
      const b = await res.body();
      assert.strictEqual(b.toString('latin1', 1, 4), 'PNG', icon.src);
      const w = b.readUInt32BE(16), h = b.readUInt32BE(20);
      assert.strictEqual(`${w}x${h}`, icon.sizes, icon.src);
    }
  } finally {
    await ctx.close();
  }
});

test('runs offline after the first visit', async (env) => {
  const ctx = await env.browser.newContext({ viewport: { width: 375, height: 667 }, deviceScaleFactor: 2 });
  const page = await ctx.newPage();
  try {
    await page.goto(env.base + '?seed=3');
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== undefined);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 30000 });
    await ctx.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module._mixora_ticks && Module._mixora_ticks() > 2, null, { timeout: 30000 });
    const s = await waitState(page, (s) => s.Database && s.Database.chemicals > 0);
    assert.ok(s.Database.reactions > 0);
    const bad = await page.evaluate(() => fetch('no-such-file.txt').then((r) => r.ok, () => false));
    assert.strictEqual(bad, false, 'offline fetches of unknown files fail');
  } finally {
    await ctx.close();
  }
});

// ---- runner ----

(async () => {
  const only = process.env.MIXORA_WEB_TESTS || '';
  const chosen = tests.filter((t) => t.name.includes(only));
  let env;
  let passed = 0, failed = 0;
  const t0 = Date.now();
  try {
    env = await start();
  } catch (e) {
    console.log('web tests could not start: ' + e.message);
    console.log(`0 passed, ${chosen.length} failed`);
    process.exit(1);
  }
  for (const t of chosen) {
    const s = Date.now();
    try {
      await Promise.race([
        t.fn(env),
        new Promise((_, rej) => setTimeout(() => rej(new Error('timed out after 180 s')), 180000).unref()),
      ]);
      ++passed;
      console.log(`ok   ${t.name} (${((Date.now() - s) / 1000).toFixed(1)} s)`);
    } catch (e) {
      ++failed;
      console.log(`FAIL ${t.name}\n     ${String(e && e.stack || e).split('\n').slice(0, 6).join('\n     ')}`);
    }
  }
  await env.browser.close().catch(() => {});
  env.server.close();
  console.log(`web tests took ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
