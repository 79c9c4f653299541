#!/usr/bin/env node
// Browser tests of the web build in the system's chromium. Prints one line per
// test and closes with "N passed, N failed"; exits non-zero on any failure.
// MIXORA_WEB_TESTS=substring runs only the tests whose names contain it.
'use strict';
const assert = require('assert');
const path = require('path');
const { ROOT, PHONE, start, openLab, state, waitState, headless, canvasPng, pngFileUrl, meanDiff, diff, nativeCheck, finger, line, toPage } = require('./lib.js');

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

test('a touch on the welcome flask or its name begins the lab once they show', async (env) => {
  for (const y of [0.34, 0.445]) {
    const { ctx, page, errors } = await openLab(env, { context: BIG });
    try {
      const s = await waitState(page, (t) => t.isWelcome === 0 && t.icons.welcomeAlpha === 1);
      await finger(page, [await toPage(page, s.W * 0.5, s.H * y)]);
      const after = await waitState(page, (t) => t.isWelcome === 2 && t.library.isOpen, 5000);
      assert.ok(!after.icons.welcomeShown, 'the welcome picture stays');
      assert.deepStrictEqual(errors, []);
    } finally {
      await ctx.close();
    }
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

test('space shakes the vessel: the dry level when dry, the wet one with liquid in', async (env) => {
  const { ctx, page } = await openLab(env, { query: 'seed=1&clock=manual' });
  try {
    await page.keyboard.down(' ');
    await advance(page, 1000);
    let a = (await state(page)).Ameter;
    await page.keyboard.up(' ');
    // The vessel is dry: only the dry shake level rises (0.5 for each of 20 samples).
    assert.ok(a.shaking2 > 5, `dry: shaking2 ${a.shaking2}`);
    assert.strictEqual(a.shaking, 1, 'dry: shaking rose');
    await advance(page, 1000);
    await page.evaluate(() => window.mixoraPour('H2O', 100));
    await advance(page, 500);
    await page.keyboard.down(' ');
    await advance(page, 1000);
    a = (await state(page)).Ameter;
    await page.keyboard.up(' ');
    assert.ok(a.shaking > 5, `wet: shaking ${a.shaking}`);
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

test('sound stays locked until a real tap, which unlocks it and plays the welcome chime', async (env) => {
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
  const ctx = await env.browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  await ctx.addInitScript(init);
  const page = await ctx.newPage();
  // Every look before the tap goes through the devtools protocol without a user
  // gesture: the test's own reads must not unlock anything.
  const cdp = await ctx.newCDPSession(page);
  const look = async (expression) => {
    const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, userGesture: false, awaitPromise: true });
    return r.result.value;
  };
  const until = async (expression, ms = 30000) => {
    const end = Date.now() + ms;
    for (;;) {
      const v = await look(expression).catch(() => null);
      if (v) return v;
      if (Date.now() > end) throw new Error('never: ' + expression);
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  try {
    await page.goto(env.base + '?nosw');
    await until('!!(window.Module && Module._mixora_ticks && Module._mixora_ticks() > 0)');
    // Past 2.2 s of the welcome screen, when the chime comes.
    await until('window.mixoraTicks() > 160');
    const s = JSON.parse(await look('window.mixoraState()'));
    assert.strictEqual(s.isWelcome, 0);
    assert.strictEqual(await look('window.__contexts.length'), 1);
    assert.strictEqual(await look('window.__contexts[0].state'), 'suspended', 'unlocked before a gesture');
    assert.strictEqual(await look('window.__played'), 0, 'a sound was started into the locked context');
    const icon = s.icons.LibraryMenuIcon;
    await page.touchscreen.tap(icon.x / 2, icon.y / 2);
    await until("window.__contexts[0].state === 'running'", 10000);
    await until('window.__played > 0', 10000);
  } finally {
    await ctx.close();
  }
});

// ---- phones as they are: big screens, slow frames, turned pages ----

const BIG = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const begin = () => localStorage.setItem('Mixora2', JSON.stringify({ Begin: '1' }));

// A library tile's tap point (lab pixels) for cell j of the page on screen.
function cell(s, j) {
  return [(j % 3 + 1) * s.W * 0.25, s.H * 0.155 + Math.floor(j / 3) * s.H * 0.115 - s.H * 0.03];
}

test('the library by touch at DPR 3 on the real clock: swipes turn pages, a tap drops, a hold picks up, fast and slow frames', async (env) => {
  const { ctx, page, errors } = await openLab(env, { init: begin, context: BIG });
  try {
    let s = await waitState(page, (s) => s.isWelcome === 2);
    assert.deepStrictEqual([s.W, s.H], [1170, 2532]);
    const icon = s.icons.LibraryMenuIcon;
    const tapAt = async (x, y) => finger(page, [await toPage(page, x, y)], 16);
    const swipes = async (n, stepMs) => {
      const from = await toPage(page, s.W * 0.8, s.H * 0.5), to = await toPage(page, s.W * 0.2, s.H * 0.5);
      for (let i = 0; i < n; ++i) {
        const was = await state(page), before = was.library.page;
        await finger(page, line(from, to, 8), stepMs);
        const after = await waitState(page, (t) => t.library.page !== before || !t.library.isOpen, 5000).catch((e) => e);
        assert.ok(!(after instanceof Error), `swipe ${i} from page ${before} did not turn the page (${stepMs} ms steps)`);
        assert.ok(after.library.isOpen, `swipe ${i} from page ${before} closed the library: taken as a pick-up`);
        assert.strictEqual(after.library.page, before + 1);
        assert.strictEqual(after.lumps.length, was.lumps.length, 'a swipe dropped a lump');
        await page.waitForTimeout(400);
      }
    };
    for (const slow of [0, 150]) {
      await page.evaluate((ms) => window.mixoraSlowFrames(ms), slow);
      await tapAt(icon.x, icon.y);
      await waitState(page, (t) => t.library.isOpen);
      await page.waitForTimeout(500);
      // To the solids, where every tile is a picture.
      const first = await page.evaluate(() => window.mixoraFirstSolidPage());
      await page.evaluate((n) => window.mixoraLibraryPage(n), first - 1);
      await waitState(page, (t) => t.library.page === first - 1);
      await swipes(2, 16);
      s = await state(page);
      const had = s.lumps.length;
      // A tap on a tile drops one lump and closes the library.
      await tapAt(...cell(s, 4));
      s = await waitState(page, (t) => !t.library.isOpen && t.lumps.length > had, 5000);
      await page.waitForTimeout(300);
      assert.strictEqual((await state(page)).lumps.length, had + 1, 'one tap, one lump');
      await page.waitForTimeout(600);
      // A hold picks the reagent up and keeps dispensing while held.
      await tapAt(icon.x, icon.y);
      await waitState(page, (t) => t.library.isOpen);
      await page.waitForTimeout(500);
      const held = await toPage(page, ...cell(s, 4));
      let during;
      await finger(page, [held], 16, 900, async () => { during = await state(page); });
      assert.ok(!during.library.isOpen && during.lumps.length >= had + 2, `a hold of 0.9 s: ${during.lumps.length - had - 1} lumps, library ${during.library.isOpen}`);
      await page.waitForTimeout(800);
      console.log(`    ${slow ? slow + ' ms' : 'fast'} frames: swipes, tap and hold as meant`);
    }
    // And with the CPU throttled like a low-end phone.
    const cdp = await ctx.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.evaluate(() => window.mixoraSlowFrames(0));
    await tapAt(icon.x, icon.y);
    await waitState(page, (t) => t.library.isOpen);
    await page.waitForTimeout(800);
    await swipes(2, 16);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    assert.deepStrictEqual(errors, []);
  } finally {
    await ctx.close();
  }
});

test('the flame and the burner panel by touch', async (env) => {
  const { ctx, page } = await openLab(env, { init: begin, context: BIG });
  try {
    const s = await waitState(page, (s) => s.isWelcome === 2);
    await page.waitForTimeout(300);
    // A quick swipe down over the empty vessel strikes the flame; it burns while held.
    const a = await toPage(page, s.W / 2, s.H * 0.3), b = await toPage(page, s.W / 2, s.H * 0.3 + s.H * 0.1 + 60);
    let lit;
    await finger(page, line(a, b, 6), 16, 0, async () => { lit = (await state(page)).tools.Heater; });
    assert.strictEqual(lit, true, 'the flame burns while the finger is down');
    await waitState(page, (t) => t.tools.Heater === false, 3000);
    // A slow one (the 10 % reached after 200 ms) does not.
    await finger(page, line(a, b, 6), 60, 0, async () => { lit = (await state(page)).tools.Heater; });
    assert.strictEqual(lit, false, 'a slow swipe lit the flame');
    // The burner is dragged in from its grab area at the right of the bottom band.
    const from = await toPage(page, s.W - 20, s.H - 30), to = await toPage(page, s.W * 0.15, s.H - 30);
    await finger(page, line(from, to, 20), 16);
    await waitState(page, (t) => t.tools.Burner === 1, 5000);
  } finally {
    await ctx.close();
  }
});

test('tilting pours out through devicemotion', async (env) => {
  const { ctx, page } = await openLab(env, { init: begin });
  try {
    await waitState(page, (s) => s.isWelcome === 2);
    await page.evaluate(() => window.mixoraPour('H2O', 200));
    const full = await waitState(page, (s) => s.liquid.realVolume > 150);
    await motion(page, 0, G, 0);
    await page.waitForTimeout(500);
    // Turned 120° to the right, as a phone sends it.
    const r = 120 * Math.PI / 180;
    let seen = false;
    for (let i = 0; i < 40 && !seen; ++i) {
      await motion(page, -G * Math.sin(r), G * Math.cos(r), 0);
      await page.waitForTimeout(50);
      seen = (await state(page)).liquid.isPouring;
    }
    assert.ok(seen, 'the tilted vessel never poured');
    for (let i = 0; i < 30; ++i) {
      await motion(page, -G * Math.sin(r), G * Math.cos(r), 0);
      await page.waitForTimeout(50);
    }
    const after = await state(page);
    assert.ok(after.Ameter.angle < -1.9, `angle ${after.Ameter.angle}`);
    assert.ok(after.liquid.realVolume < full.liquid.realVolume - 20, `${full.liquid.realVolume} mL became ${after.liquid.realVolume}`);
  } finally {
    await ctx.close();
  }
});

test('the language is the first of navigator.languages the lab speaks, or ?lang=', async (env) => {
  const cases = [
    { langs: ['fr-FR', 'zh-SG', 'en-US'], want: 'zh' },
    { langs: ['zh-MO'], want: 'tw' },
    { langs: ['zh-MY'], want: 'zh' },
    { langs: ['zh-Hant-TW'], want: 'tw' },
    { langs: ['zh-Hans-HK'], want: 'zh' },
    { langs: ['zh_HK'], want: 'tw' },
    { langs: ['de-DE', 'ja-JP'], want: 'jp' },
    { langs: ['ko'], want: 'ko' },
    { langs: ['fr', 'de'], want: 'en' },
    { langs: [], want: 'en' },
    { langs: ['en-US'], query: 'lang=tw', want: 'tw' },
    { langs: ['ja'], query: 'lang=zh-Hant', want: 'tw' },
    { langs: ['ja'], query: 'lang=xx', want: 'jp' },
  ];
  for (const c of cases) {
    const init = (langs) => {
      Object.defineProperty(Navigator.prototype, 'languages', { get: () => langs, configurable: true });
      Object.defineProperty(Navigator.prototype, 'language', { get: () => langs[0] || '', configurable: true });
    };
    const ctx = await env.browser.newContext({ ...PHONE, serviceWorkers: 'block' });
    await ctx.addInitScript(init, c.langs);
    const page = await ctx.newPage();
    try {
      await page.goto(env.base + '?nosw' + (c.query ? '&' + c.query : ''));
      await page.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 60000 });
      await page.evaluate(() => window.mixoraReady);
      const s = await waitState(page, (s) => s.Database && s.Database.chemicals > 0);
      assert.strictEqual(s.LG, c.want, `${JSON.stringify(c.langs)} ${c.query || ''}: ${s.LG}`);
    } finally {
      await ctx.close();
    }
  }
});

// Screen orientation as the phone reports it, through the devtools protocol.
async function orient(page, cdp, { width, height, dpr, type, angle }) {
  await cdp.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: dpr, mobile: true, screenOrientation: { type, angle },
  });
  await page.waitForTimeout(200);
}

test('a turned page keeps the portrait lab, reads the tilt in the portrait frame, and taps land where the lab shows', async (env) => {
  const r60 = Math.PI / 3;
  const cases = [
    // A phone turned 60° to the right: the browser turns the page to landscape.
    { name: 'phone turned right, Android signs', o: { width: 844, height: 390, dpr: 3, type: 'landscapePrimary', angle: 270 },
      g: [-G * Math.sin(r60), G * Math.cos(r60), 0], angle: -r60, rot: 90 },
    { name: 'phone turned left, Android signs', o: { width: 844, height: 390, dpr: 3, type: 'landscapeSecondary', angle: 90 },
      g: [G * Math.sin(r60), G * Math.cos(r60), 0], angle: r60, rot: -90 },
    { name: 'phone turned right, iPhone signs', o: { width: 844, height: 390, dpr: 3, type: 'landscapePrimary', angle: 270 },
      g: [G * Math.sin(r60), -G * Math.cos(r60), 0], angle: -r60, rot: 90, query: '&motionflip=1' },
    // A tablet whose own frame is landscape, held as a portrait vessel.
    { name: 'landscape tablet held upright', o: { width: 820, height: 1180, dpr: 2, type: 'portraitPrimary', angle: 90 },
      g: [G, 0, 0], angle: 0, rot: 0 },
  ];
  for (const c of cases) {
    const ctx = await env.browser.newContext({ ...BIG, serviceWorkers: 'block' });
    await ctx.addInitScript(begin);
    const page = await ctx.newPage();
    const cdp = await ctx.newCDPSession(page);
    try {
      await orient(page, cdp, c.o);
      await page.goto(env.base + '?seed=1' + (c.query || ''));
      await page.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 60000 });
      await page.evaluate(() => window.mixoraReady);
      let s = await waitState(page, (s) => s.Database && s.Database.chemicals > 0 && s.isWelcome === 2);
      const geo = await page.evaluate(() => window.mixoraGeometry());
      assert.strictEqual(geo.rot, c.rot, `${c.name}: turned by ${geo.rot}`);
      assert.ok(s.H > s.W, `${c.name}: the lab is ${s.W}x${s.H}`);
      for (let i = 0; i < 20; ++i) {
        await motion(page, ...c.g);
        await page.waitForTimeout(25);
      }
      s = await state(page);
      assert.ok(Math.abs(s.Ameter.angle - c.angle) < 0.05, `${c.name}: angle ${s.Ameter.angle} want ${c.angle}`);
      // The library icon is where the lab shows it.
      const icon = s.icons.LibraryMenuIcon;
      const at = await toPage(page, icon.x, icon.y);
      const hit = await page.evaluate(([x, y]) => document.elementFromPoint(x, y) === document.getElementById('lab'), at);
      assert.ok(hit, `${c.name}: the icon's place ${at} is off the canvas`);
      await finger(page, [at]);
      await waitState(page, (t) => t.library.isOpen, 5000);
    } finally {
      await ctx.close();
    }
  }
});

test('full screen grows the canvas to the lab, which took the whole screen from the start and keeps the vessel', async (env) => {
  const init = () => {
    localStorage.setItem('Mixora2', JSON.stringify({ Begin: '1' }));
    Element.prototype.requestFullscreen = function () { window.__full = true; return Promise.resolve(); };
  };
  // Chromium on a phone of 360 x 800: its bars take 72 px until the page goes full screen.
  const { ctx, page, errors } = await openLab(env, { init, context: { viewport: { width: 360, height: 728 },
    screen: { width: 360, height: 800 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true } });
  try {
    let s = await waitState(page, (s) => s.isWelcome === 2);
    assert.deepStrictEqual([s.W, s.H], [1080, 2400], 'the lab is the screen\'s size');
    const fitted = await page.evaluate(() => document.getElementById('lab').getBoundingClientRect().height);
    assert.ok(Math.abs(fitted - 728) < 0.5, `fitted into the viewport: ${fitted}`);
    await page.evaluate(() => window.mixoraPour('H2O', 120));
    const before = await waitState(page, (t) => t.liquid.realVolume > 100);
    await finger(page, [[180, 400]]);
    await page.waitForFunction(() => window.__full);
    // The browser's bars go: the viewport grows to the lab's own size.
    await page.setViewportSize({ width: 360, height: 800 });
    await page.waitForTimeout(200);
    s = await state(page);
    assert.deepStrictEqual([s.W, s.H], [1080, 2400], 'the same lab');
    const box = await page.evaluate(() => {
      const c = document.getElementById('lab'), r = c.getBoundingClientRect();
      return [c.width, c.height, r.left, r.top, r.width, r.height];
    });
    assert.deepStrictEqual(box, [1080, 2400, 0, 0, 360, 800], 'the canvas fills the viewport');
    assert.ok(Math.abs(s.liquid.realVolume - before.liquid.realVolume) < 0.5, `${before.liquid.realVolume} mL became ${s.liquid.realVolume}`);
    // A touch at the very bottom, where the black band was, reaches the lab: the burner.
    const from = await toPage(page, s.W - 20, s.H - 30), to = await toPage(page, s.W * 0.15, s.H - 30);
    assert.ok(from[1] > 728, 'the grab area lies in the grown part');
    await finger(page, line(from, to, 20), 16);
    await waitState(page, (t) => t.tools.Burner === 1, 5000);
    assert.deepStrictEqual(errors, []);
  } finally {
    await ctx.close();
  }
});

test('a missing wasm or table shows a message in the device language with a retry that works', async (env) => {
  const cases = [
    { file: /mixora\.wasm$/, query: 'lang=jp', kind: 'wasm', text: '\u8aad\u307f\u8fbc\u3081\u307e\u305b\u3093' },
    { file: /rdb\.csv$/, query: 'lang=ko', kind: 'table', text: '\uc2e4\ud5d8 \ub370\uc774\ud130' },
    { file: /cdb\.csv$/, query: 'lang=en', kind: 'table', text: 'data could not be loaded' },
  ];
  for (const c of cases) {
    const ctx = await env.browser.newContext({ ...PHONE, serviceWorkers: 'block' });
    const page = await ctx.newPage();
    try {
      let missing = true;
      await page.route(c.file, (route) => (missing ? route.fulfill({ status: 404, body: 'not found' }) : route.continue()));
      await page.goto(env.base + '?' + c.query);
      await page.waitForSelector('#failure', { state: 'visible', timeout: 30000 });
      const shown = await page.evaluate(() => {
        const f = document.getElementById('failure');
        return { kind: f.dataset.kind, text: f.querySelector('p').textContent, button: f.querySelector('button').textContent };
      });
      assert.strictEqual(shown.kind, c.kind);
      assert.ok(shown.text.includes(c.text), `${c.kind}: "${shown.text}"`);
      assert.ok(shown.button.length > 0);
      missing = false;
      await Promise.all([page.waitForNavigation(), page.click('#failure button')]);
      await page.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 60000 });
      await page.evaluate(() => window.mixoraReady);
      const s = await waitState(page, (s) => s.Database && s.Database.reactions > 0);
      assert.ok(s.Database.chemicals > 0);
      assert.strictEqual(await page.isVisible('#failure'), false);
    } finally {
      await ctx.close();
    }
  }
});

test('a progress bar shows while the wasm and the tables arrive, whose requests start with the page', async (env) => {
  const ctx = await env.browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  const page = await ctx.newPage();
  try {
    const order = [];
    page.on('request', (r) => order.push(new URL(r.url()).pathname.split('/').pop()));
    // The wasm held back: the tables must not wait for it.
    let release;
    const held = new Promise((r) => { release = r; });
    await page.route(/mixora\.wasm$/, async (route) => { await held; route.continue(); });
    await page.goto(env.base);
    await page.waitForFunction(() => performance.getEntriesByType('resource').filter((e) => /\.csv$/.test(e.name) && e.responseEnd > 0).length === 6);
    const width = await page.evaluate(() => document.getElementById('progress').style.width);
    assert.ok(parseFloat(width) > 0 && parseFloat(width) < 100, `progress ${width} with the tables in and the wasm not`);
    assert.ok(await page.isVisible('#bar'));
    release();
    await page.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 60000 });
    await page.evaluate(() => window.mixoraReady);
    await waitState(page, (s) => s.Database && s.Database.reactions > 0);
    assert.strictEqual(await page.isVisible('#bar'), false);
    assert.ok(order.indexOf('cdb.csv') < order.indexOf('mixora.js'), `requests in order ${order}`);
  } finally {
    await ctx.close();
  }
});

test('the screen stays awake while the lab runs, and the page prints nothing on load', async (env) => {
  const init = () => {
    window.__locks = [];
    Object.defineProperty(Navigator.prototype, 'wakeLock', { configurable: true, get: () => ({
      request: (kind) => {
        const l = new EventTarget();
        l.release = () => { l.dispatchEvent(new Event('release')); return Promise.resolve(); };
        window.__locks.push({ kind, l });
        return Promise.resolve(l);
      } }) });
  };
  const ctx = await env.browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  await ctx.addInitScript(init);
  const page = await ctx.newPage();
  const printed = [];
  page.on('console', (m) => printed.push(m.text()));
  try {
    await page.goto(env.base + '?nosw');
    await page.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 60000 });
    await page.evaluate(() => window.mixoraReady);
    await waitState(page, (s) => s.Database && s.Database.reactions > 0);
    await page.waitForFunction(() => window.__locks.length === 1);
    assert.strictEqual(await page.evaluate(() => window.__locks[0].kind), 'screen');
    // The browser lets the lock go when the page hides; it is taken again on return.
    await page.evaluate(() => window.__locks[0].l.release());
    await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    await page.waitForFunction(() => window.__locks.length === 2);
    await page.waitForTimeout(300);
    assert.deepStrictEqual(printed, [], 'printed on load');
    const log = await page.evaluate(() => window.mixoraLog());
    assert.ok(log.includes('g supported'), 'the diagnostic lines are kept for a look');
  } finally {
    await ctx.close();
  }
});

// ---- Vivuro between two pages ----

test('the position is asked only when the Vivuro icon is tapped, and a refusal is explained', async (env) => {
  for (const allowed of [true, false]) {
    const init = () => {
      localStorage.setItem('Mixora2', JSON.stringify({ Begin: '1' }));
      window.__watched = 0;
      const watch = navigator.geolocation.watchPosition.bind(navigator.geolocation);
      navigator.geolocation.watchPosition = (...a) => { window.__watched++; return watch(...a); };
    };
    const context = allowed ? { permissions: ['geolocation'], geolocation: { latitude: 48.85, longitude: 2.35 } } : {};
    const { ctx, page } = await openLab(env, { init, context, query: 'entry=' + encodeURIComponent('http://127.0.0.1:9/') });
    try {
      const s = await waitState(page, (s) => s.isWelcome === 2);
      await page.waitForTimeout(600);
      assert.strictEqual(await page.evaluate(() => window.__watched), 0, 'the position was asked for at load');
      await finger(page, [await toPage(page, s.W * 0.5, s.H * 0.09)]);
      await page.waitForFunction(() => window.__watched === 1);
      if (allowed) {
        await page.waitForTimeout(500);
        assert.strictEqual(await page.isVisible('#toast'), false);
      } else {
        await page.waitForSelector('#toast', { state: 'visible', timeout: 5000 });
        assert.ok((await page.textContent('#toast')).includes('location'));
      }
    } finally {
      await ctx.close();
    }
  }
});

test('two pages at nearby places pair through web-serve\'s relay: a pour arrives with its litmus, mute, partner lost', async (env) => {
  const net = require('net');
  const { spawn } = require('child_process');
  const free = () => new Promise((res) => { const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => res(p)); }); });
  const port = await free(), relayPort = await free();
  const serve = spawn(path.join(ROOT, 'scripts/web-serve'), ['--https', '--port', String(port), '--relay-port', String(relayPort)],
    { stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  let out = '';
  serve.stdout.on('data', (d) => { out += d; });
  serve.stderr.on('data', (d) => { out += d; });
  const stop = () => { try { process.kill(-serve.pid, 'SIGTERM'); } catch (e) { /* gone */ } };
  const pages = [];
  try {
    for (let i = 0; i < 200 && !/serving .* with the relay/.test(out); ++i) await new Promise((r) => setTimeout(r, 100));
    assert.ok(/serving .* with the relay/.test(out), 'web-serve did not start: ' + out);
    const base = `https://127.0.0.1:${port}/`;
    const places = [{ latitude: 48.85661, longitude: 2.35222 }, { latitude: 48.85672, longitude: 2.35240 }];
    for (const geolocation of places) {
      const ctx = await env.browser.newContext({ ...PHONE, serviceWorkers: 'block', ignoreHTTPSErrors: true,
        permissions: ['geolocation'], geolocation });
      await ctx.addInitScript(() => {
        localStorage.setItem('Mixora2', JSON.stringify({ Begin: '1' }));
        // What goes over the relay, both ways.
        window.__sent = [];
        window.__got = [];
        const send = WebSocket.prototype.send;
        WebSocket.prototype.send = function (t) { window.__sent.push(String(t)); return send.call(this, t); };
        const WS = window.WebSocket;
        window.WebSocket = class extends WS {
          constructor(...a) {
            super(...a);
            this.addEventListener('message', (e) => window.__got.push(String(e.data)));
          }
        };
      });
      const page = await ctx.newPage();
      await page.goto(base + '?seed=1');
      await page.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 60000 });
      await page.evaluate(() => window.mixoraReady);
      await waitState(page, (s) => s.Database && s.Database.reactions > 0 && s.isWelcome === 2);
      pages.push({ ctx, page });
    }
    const [a, b] = pages.map((p) => p.page);
    const icon = async (page) => { const s = await state(page); return toPage(page, s.W * 0.5, s.H * 0.09); };
    for (const p of [a, b]) await finger(p, [await icon(p)]);
    await waitState(a, (s) => s.VivUro.isPaired, 20000);
    await waitState(b, (s) => s.VivUro.isPaired, 20000);

    // A pours water with litmus; B, upright, fills with both.
    await a.evaluate(() => { window.mixoraPour('H2O', 110); window.mixoraPour('Litmus', 30); });
    const share = (s, name) => {
      const all = s.liquid.chemList.reduce((t, e) => t + e.mass, 0);
      const e = s.liquid.chemList.filter((e) => e.CName === name).reduce((t, e) => t + e.mass, 0);
      return all ? e / all : 0;
    };
    const sent = await waitState(a, (s) => s.liquid.realVolume > 120);
    const tilt = async (page, deg, n) => {
      const r = deg * Math.PI / 180;
      for (let i = 0; i < n; ++i) {
        await motion(page, -G * Math.sin(r), G * Math.cos(r), 0);
        await page.waitForTimeout(50);
      }
    };
    await tilt(a, 0, 4);
    await tilt(a, 120, 30);
    const got = await waitState(b, (s) => s.liquid.realVolume > 20, 15000);
    await tilt(a, 0, 10);
    await b.waitForTimeout(1500);
    const filled = await state(b);
    console.log(`    sent ${(sent.liquid.realVolume - (await state(a)).liquid.realVolume).toFixed(1)} mL, received ${filled.liquid.realVolume.toFixed(1)} mL; ` +
      `litmus share ${share(sent, 'Litmus').toFixed(4)} sent, ${share(filled, 'Litmus').toFixed(4)} received`);
    assert.ok(got.liquid.chemList.some((e) => e.CName === 'Litmus'), 'no litmus arrived');
    // The relay hands B every pour report of A unchanged, litmus and all.
    const pours = (list) => list.filter((t) => t.startsWith('pour'));
    const aSent = pours(await a.evaluate(() => window.__sent)), bGot = pours(await b.evaluate(() => window.__got));
    assert.ok(aSent.some((t) => t.startsWith('pour^')), 'A sent no pour report');
    assert.deepStrictEqual(bGot, aSent);
    const carried = {};
    for (const t of aSent.filter((t) => t.startsWith('pour^'))) {
      const [, amounts, keys] = t.split('^');
      const m = amounts.split('_'), k = keys.split('_');
      k.forEach((name, i) => { if (name) carried[name] = (carried[name] || 0) + Number(m[i]); });
    }
    const carriedShare = carried.Litmus / Object.values(carried).reduce((x, y) => x + y, 0);
    console.log(`    litmus share carried by the reports ${carriedShare.toFixed(4)}`);
    assert.ok(Math.abs(carriedShare - share(sent, 'Litmus')) < 0.01, 'the reports carry the vessel\'s mix');
    // How the receiving vessel books a poured solution is the liquid's business; it
    // must at least keep the litmus within a factor of two of what came.
    assert.ok(share(filled, 'Litmus') > carriedShare / 2.5 && share(filled, 'Litmus') < carriedShare * 2.5,
      `litmus share ${share(filled, 'Litmus')} against ${carriedShare} carried`);

    // B mutes by a tap on its icon: A's next pour does not arrive.
    await finger(b, [await icon(b)]);
    await waitState(b, (s) => s.VivUro.isMute);
    const before = (await state(b)).liquid.realVolume;
    await tilt(a, 120, 30);
    await waitState(a, (s) => s.liquid.isPouring || s.liquid.realVolume < 5, 5000);
    await tilt(a, 0, 10);
    await b.waitForTimeout(1000);
    const muted = await state(b);
    assert.ok(Math.abs(muted.liquid.realVolume - before) < 1, `muted, yet ${before} mL became ${muted.liquid.realVolume}`);

    // A goes away: B hears its partner is lost, and the mute is cleared.
    await pages[0].ctx.close();
    const lost = await waitState(b, (s) => !s.VivUro.isPaired, 20000);
    await b.waitForTimeout(200);
    assert.strictEqual((await state(b)).VivUro.isMute, false);
    assert.ok(lost);
  } finally {
    for (const p of pages) await p.ctx.close().catch(() => {});
    stop();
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
    assert.strictEqual(m.id, './');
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

test('runs offline right after the first visit, which downloads the wasm once, compressed', async (env) => {
  const ctx = await env.browser.newContext({ viewport: { width: 375, height: 667 }, deviceScaleFactor: 2 });
  const page = await ctx.newPage();
  const wasm = '/site/mixora.wasm';
  const before = env.server.stats.count(wasm, 200);
  try {
    await page.goto(env.base + '?seed=3');
    await page.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 60000 });
    await page.evaluate(() => window.mixoraReady);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 30000 });
    assert.strictEqual(env.server.stats.count(wasm, 200) - before, 1, 'the wasm went out more than once');
    // Offline at once: nothing but the precached files can help now.
    await ctx.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 30000 });
    await page.evaluate(() => window.mixoraReady);
    const s = await waitState(page, (s) => s.Database && s.Database.chemicals > 0);
    assert.ok(s.Database.reactions > 0);
    assert.ok(s.frame > 0);
    const bad = await page.evaluate(() => fetch('no-such-file.txt').then((r) => r.ok, () => false));
    assert.strictEqual(bad, false, 'offline fetches of unknown files fail');
    await ctx.setOffline(false);
    // What the server sends: compressed, with validators that answer 304.
    const res = await page.request.get(env.base + 'mixora.wasm', { headers: { 'Accept-Encoding': 'br' } });
    const raw = require('fs').statSync(require('path').join(require('./lib.js').SITE, 'mixora.wasm')).size;
    assert.strictEqual(res.headers()['content-encoding'], 'br');
    assert.ok(+res.headers()['content-length'] < raw / 2, `${res.headers()['content-length']} of ${raw} bytes`);
    const again = await page.request.get(env.base + 'mixora.wasm', { headers: { 'If-None-Match': res.headers().etag } });
    assert.strictEqual(again.status(), 304);
  } finally {
    await ctx.close();
  }
});

test('web-serve\'s proxy names each client to the relay and drops what a client claims', async (env) => {
  const http = require('http'), net = require('net');
  const { serve } = require('../tools/serve.js');
  // A stand-in relay that tells what reached it.
  const seen = [];
  const relay = http.createServer((req, res) => { seen.push(req.headers['x-forwarded-for']); res.end('ok'); });
  relay.on('upgrade', (req, socket) => { seen.push(req.headers['x-forwarded-for']); socket.end('HTTP/1.1 503 busy\r\n\r\n'); });
  await new Promise((r) => relay.listen(0, '127.0.0.1', r));
  const site = await serve(require('path').join(ROOT, 'web'), { relay: relay.address().port });
  const port = site.address().port;
  try {
    const claim = { 'X-Forwarded-For': '203.0.113.9' };
    await new Promise((res, rej) => http.get({ host: '127.0.0.1', port, path: '/vivuro/48.8/2.3', headers: claim },
      (r) => { r.resume(); r.on('end', res); }).on('error', rej));
    await new Promise((res, rej) => {
      const c = net.connect(port, '127.0.0.1', () => c.write('GET /vivuro/?longitude=2 HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n' +
        'Connection: Upgrade\r\nX-Forwarded-For: 203.0.113.9\r\n\r\n'));
      c.on('data', () => c.destroy());
      c.on('close', res);
      c.on('error', rej);
    });
    assert.deepStrictEqual(seen, ['127.0.0.1', '127.0.0.1']);
  } finally {
    site.close();
    relay.close();
  }
});

// ---- recordings as links ----

// The page's link for a recording of this text, made as the page makes it.
function linkFor(page, base, text) {
  return page.evaluate(async ([base, text]) => {
    const buf = await new Response(new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer();
    let bin = '';
    for (const b of new Uint8Array(buf)) bin += String.fromCharCode(b);
    return base + '#rec=' + btoa(bin).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }, [base, text]);
}

// A page opened from a link, once its lab has started.
async function openLink(env, link) {
  const ctx = await env.browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(link);
  await page.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 60000 });
  await page.evaluate(() => window.mixoraReady);
  await waitState(page, (s) => s.Database && s.Database.chemicals > 0);
  return { ctx, page, errors };
}

test('R records taps, a tilt and pours from the library into a link that plays to the same state in a fresh browser', async (env) => {
  // The welcome screen was seen on this device: the replay must bring the flag itself.
  const { ctx, page, errors } = await openLab(env, { query: 'seed=7&clock=manual', init: begin });
  let recorded, link, text;
  try {
    await advance(page, 1000);
    await page.keyboard.press('r');
    assert.strictEqual(await page.evaluate(() => document.getElementById('toast').dataset.kind), 'recording');
    await advance(page, 400);
    let s = await state(page);
    const icon = s.icons.LibraryMenuIcon;
    const tap = async (x, y) => page.touchscreen.tap(...(await toPage(page, x, y)));
    for (const j of [1, 4]) {
      await tap(icon.x, icon.y);
      await advance(page, 900);
      await tap(...cell(s, j));
      await advance(page, 1500);
    }
    await motion(page, G * Math.sin(0.5), G * Math.cos(0.5), 0);
    await advance(page, 1200);
    recorded = await state(page);
    await page.keyboard.press('r');
    link = await page.waitForFunction(() => window.mixoraLastRecordingLink).then((h) => h.jsonValue());
    text = await page.evaluate(() => window.mixoraLastRecording);
    assert.strictEqual(await page.evaluate(() => document.getElementById('toast').dataset.kind), 'recorded');
    assert.deepStrictEqual(errors, []);
  } finally {
    await ctx.close();
  }
  const poured = Object.keys(recorded.liquid).length + recorded.lumps.length;
  assert.ok(poured > 0, 'the recorded run put nothing in the vessel: ' + JSON.stringify(recorded.liquid));
  assert.ok(link.startsWith(env.base + '?seed=7&clock=manual#rec='), link.slice(0, 80));
  console.log(`    recording ${text.length} bytes, link ${link.length} characters, ${recorded.frame} frames`);

  const r = await openLink(env, link);
  try {
    assert.ok(await r.page.evaluate(() => window.mixoraReplaying()), 'the link does not replay');
    for (let i = 0; i < 100 && await r.page.evaluate(() => window.mixoraReplaying()); ++i) await advance(r.page, 500);
    const played = await state(r.page);
    assert.deepStrictEqual(played, recorded);
    assert.deepStrictEqual(r.errors, []);
  } finally {
    await r.ctx.close();
  }
});

test('a recording made by the headless driver plays in the browser to the headless driver\'s final state', async (env) => {
  // Where the library icon stands once the welcome screen is through.
  const intro = ['wait 2400', 'tap 375 800', 'wait 1500'];
  const icon = headless([...intro, 'state']).json[0].icons.LibraryMenuIcon;
  const s0 = { W: 750, H: 1334 };
  const [cx, cy] = cell(s0, 4).map(Math.round);
  // The driver's own lab commands play in the browser too.
  const { json, dir } = headless(['record rec.txt', ...intro, `tap ${Math.round(icon.x)} ${Math.round(icon.y)}`, 'wait 900',
    `tap ${cx} ${cy}`, 'wait 1500', 'pour H2O 30', 'lump Zn 3 375 600', 'receive paired', 'tilt 25', 'wait 1200', 'state',
    'record stop']);
  const native = json[0];
  assert.ok(Object.keys(native.liquid).length + native.lumps.length > 0, 'the headless run put nothing in the vessel');
  assert.ok(native.lumps.some((l) => l.CName === 'Zn') && native.VivUro.isPaired, 'the driver\'s commands did nothing');
  let text = require('fs').readFileSync(path.join(dir, 'rec.txt'), 'utf8');
  // A native build configured at another commit than the web one names another build;
  // the run itself is the same source here.
  const maker = await openLab(env, { query: 'clock=manual' });
  let link;
  try {
    await maker.page.keyboard.press('r');
    await maker.page.keyboard.press('r');
    const own = await maker.page.waitForFunction(() => window.mixoraLastRecording).then((h) => h.jsonValue());
    text = text.replace(/^build .*$/m, own.match(/^build .*$/m)[0]);
    link = await linkFor(maker.page, env.base + '?clock=manual', text);
  } finally {
    await maker.ctx.close();
  }
  const r = await openLink(env, link);
  try {
    assert.ok(await r.page.evaluate(() => window.mixoraReplaying()), 'the link does not replay');
    for (let i = 0; i < 100 && await r.page.evaluate(() => window.mixoraReplaying()); ++i) await advance(r.page, 500);
    assert.deepStrictEqual(await state(r.page), native);
    assert.deepStrictEqual(r.errors, []);
  } finally {
    await r.ctx.close();
  }
});

test('a damaged link or one from another build is refused in the device language and the lab starts as usual', async (env) => {
  // A good recording of this build, made as a user makes one.
  const maker = await openLab(env, { query: 'clock=manual' });
  let good;
  try {
    await maker.page.keyboard.press('r');
    await advance(maker.page, 500);
    await maker.page.keyboard.press('r');
    good = await maker.page.waitForFunction(() => window.mixoraLastRecording).then((h) => h.jsonValue());
  } finally {
    await maker.ctx.close();
  }
  const cases = [
    { name: 'other build', lang: 'ko', text: good.replace(/^build .*$/m, 'build 0.0-elsewhere'), why: /version/, script: /[\uac00-\ud7a3]/ },
    { name: 'cut short', lang: 'en', text: good.slice(0, good.length - 10), why: /cut short|damaged/ },
    { name: 'not deflate', lang: 'jp', raw: 'AAAA-not-a-recording', why: /not a recording/, script: /[\u3040-\u30ff]/ },
  ];
  const seen = {};
  const ctx0 = await env.browser.newContext();
  const blank = await ctx0.newPage();
  await blank.goto(env.base + '?nosw');
  try {
    for (const c of cases) {
      const base = env.base + '?clock=manual&lang=' + c.lang;
      const link = c.raw ? base + '#rec=' + c.raw : await linkFor(blank, base, c.text);
      const { ctx, page, errors } = await openLink(env, link);
      try {
        const why = await page.evaluate(() => window.mixoraReplayRefusal);
        assert.ok(c.why.test(why || ''), `${c.name}: refused for "${why}"`);
        const toast = await page.evaluate(() => ({ kind: document.getElementById('toast').dataset.kind, text: document.getElementById('toast').textContent }));
        assert.strictEqual(toast.kind, 'refused', c.name);
        if (c.script) assert.ok(c.script.test(toast.text), `${c.name}: "${toast.text}" is not in ${c.lang}`);
        seen[c.name] = toast.text;
        assert.ok(!(await page.evaluate(() => window.mixoraReplaying())), c.name);
        await advance(page, 2400);
        assert.strictEqual((await state(page)).isWelcome, 0, `${c.name}: the lab did not start as usual`);
        assert.deepStrictEqual(errors, []);
      } finally {
        await ctx.close();
      }
    }
  } finally {
    await ctx0.close();
  }
  // The English damage message is not the other-build one.
  assert.ok(!/version/i.test(seen['cut short']) && /damaged/i.test(seen['cut short']), seen['cut short']);
  // A link passed on by a chat app, with an invisible character or a space appended, still plays.
  for (const stray of ['\u200b', '%E2%80%8B', '\ufeff', '%20']) {
    const ctx1 = await env.browser.newContext();
    const maker1 = await ctx1.newPage();
    await maker1.goto(env.base + '?nosw');
    const link = await linkFor(maker1, env.base + '?clock=manual', good);
    await ctx1.close();
    const { ctx, page, errors } = await openLink(env, link + stray);
    try {
      assert.strictEqual(await page.evaluate(() => window.mixoraReplayRefusal), undefined, `${JSON.stringify(stray)} appended`);
      assert.ok(await page.evaluate(() => window.mixoraReplaying()), `${JSON.stringify(stray)} appended: no replay`);
      assert.deepStrictEqual(errors, []);
    } finally {
      await ctx.close();
    }
  }
});

// ---- phones as users hold them: turns, bars, full screen, slow CPUs, exact replays ----

// A phone whose bars take room until full screen, told of each turn in an order of the
// test's choosing: the browser's own events are held back while a pose is set through
// the devtools protocol, and the test sends them itself, with the old window size or
// the old orientation still showing where a phone would show it.
const turnable = () => {
  localStorage.setItem('Mixora2', JSON.stringify({ Begin: '1' }));
  const d = window.__dev = { block: false, pass: false, inner: null, orient: null, full: null, asked: 0 };
  const getter = (obj, proto, name) => (Object.getOwnPropertyDescriptor(obj, name) || Object.getOwnPropertyDescriptor(proto, name)).get;
  const iw = getter(window, Window.prototype, 'innerWidth'), ih = getter(window, Window.prototype, 'innerHeight');
  Object.defineProperty(window, 'innerWidth', { get() { return d.inner ? d.inner[0] : iw.call(window); }, configurable: true });
  Object.defineProperty(window, 'innerHeight', { get() { return d.inner ? d.inner[1] : ih.call(window); }, configurable: true });
  const ot = getter(ScreenOrientation.prototype, ScreenOrientation.prototype, 'type');
  const oa = getter(ScreenOrientation.prototype, ScreenOrientation.prototype, 'angle');
  Object.defineProperty(ScreenOrientation.prototype, 'type', { get() { return d.orient ? d.orient[0] : ot.call(this); }, configurable: true });
  Object.defineProperty(ScreenOrientation.prototype, 'angle', { get() { return d.orient ? d.orient[1] : oa.call(this); }, configurable: true });
  Object.defineProperty(Document.prototype, 'fullscreenElement', { get: () => d.full, configurable: true });
  Element.prototype.requestFullscreen = function () { d.full = this; d.asked++; return Promise.resolve(); };
  screen.orientation.lock = () => Promise.resolve();
  const targets = { window, doc: document, vv: window.visualViewport, so: screen.orientation };
  const hold = (t, type) => t.addEventListener(type, (e) => { if (d.block && !d.pass) e.stopImmediatePropagation(); }, true);
  hold(window, 'resize');
  hold(window, 'orientationchange');
  hold(document, 'fullscreenchange');
  hold(targets.vv, 'resize');
  hold(targets.so, 'change');
  d.send = (target, type) => {
    d.pass = true;
    try { targets[target].dispatchEvent(new Event(type)); } finally { d.pass = false; }
  };
};

// A phone's pose: landscape or not, in full screen or with its bars.
function pose(phone, landscape, full) {
  const bars = landscape ? phone.barsLandscape : phone.barsPortrait;
  const w = landscape ? phone.h : phone.w, h = (landscape ? phone.w : phone.h) - (full ? 0 : bars);
  return { width: w, height: h, landscape, type: landscape ? 'landscapePrimary' : 'portraitPrimary', angle: landscape ? 90 : 0 };
}
const ANDROID = { w: 360, h: 800, barsPortrait: 72, barsLandscape: 56 };
const frames = (page, n = 2) => page.evaluate((n) => new Promise((r) => {
  const step = () => (--n > 0 ? requestAnimationFrame(step) : r());
  requestAnimationFrame(step);
}), n);

// The browser sets the pose; the page hears of it in the order given.
async function setPose(page, cdp, phone, from, to, order) {
  await page.evaluate(() => { window.__dev.block = true; });
  if (order === 'orientationchange first') await page.evaluate((v) => { window.__dev.inner = v; }, [from.width, from.height]);
  if (order === 'resize first') await page.evaluate((v) => { window.__dev.orient = v; }, [from.type, from.angle]);
  await cdp.send('Emulation.setDeviceMetricsOverride', {
    width: to.width, height: to.height, deviceScaleFactor: 3, mobile: true,
    screenWidth: to.landscape ? phone.h : phone.w, screenHeight: to.landscape ? phone.w : phone.h,
    screenOrientation: { type: to.type, angle: to.angle },
  });
  await frames(page);
  // Back to back, as a phone sends them: the stale values show to the first only.
  await page.evaluate((order) => {
    const d = window.__dev;
    if (order === 'orientationchange first') {
      d.send('window', 'orientationchange');
      d.send('so', 'change');
      d.inner = null;
      d.send('window', 'resize');
    } else if (order === 'resize first') {
      d.send('window', 'resize');
      d.send('vv', 'resize');
      d.orient = null;
      d.send('window', 'orientationchange');
      d.send('so', 'change');
    } else {
      d.send('vv', 'resize');
    }
  }, order);
  await frames(page);
  await page.evaluate(() => { window.__dev.block = false; });
}

// Full screen as a phone goes into it: asked on a tap, then the bars go.
async function fullScreen(page, cdp, phone, landscape, on, order) {
  if (on) {
    await finger(page, [await toPage(page, (await state(page)).W * 0.5, (await state(page)).H * 0.5)]);
    await page.waitForFunction(() => window.__dev.full);
  } else {
    await page.evaluate(() => { window.__dev.full = null; });
  }
  await setPose(page, cdp, phone, pose(phone, landscape, !on), pose(phone, landscape, on), order);
  await page.evaluate(() => window.__dev.send('doc', 'fullscreenchange'));
  await frames(page);
}

const grams = (s) => s.liquid.chemList.reduce((a, e) => a + e.mass, 0);
const lumpKeys = (s) => s.lumps.filter((l) => l.Life).map((l) => l.key).sort();

test('turned ten times each way in three event orders, with full screen entered and left, the vessel keeps its liquid and every lump', async (env) => {
  const phone = ANDROID;
  for (const order of ['orientationchange first', 'resize first', 'visualViewport only']) {
    const portrait = pose(phone, false, false);
    const { ctx, page, errors } = await openLab(env, { query: 'seed=3', init: turnable, context: {
      viewport: { width: portrait.width, height: portrait.height }, screen: { width: phone.w, height: phone.h },
      deviceScaleFactor: 3, isMobile: true, hasTouch: true } });
    const cdp = await ctx.newCDPSession(page);
    try {
      let s = await waitState(page, (t) => t.isWelcome === 2);
      assert.deepStrictEqual([s.W, s.H], [1080, 2400], `${order}: the lab takes the phone's screen`);
      for (const line of ['pour H2O 67', 'lump Au 5 540 1500', 'lump Zn 3 300 1200', 'lump Cu 4 760 1300'])
        assert.ok(await page.evaluate((l) => window.mixoraCommand(l), line), line);
      await page.waitForTimeout(1500);
      const before = await state(page);
      assert.strictEqual(lumpKeys(before).length, 3, JSON.stringify(before.lumps));
      let full = false;
      for (let i = 0; i < 10; ++i) {
        if (i === 3 || i === 7) {
          full = i === 3;
          await fullScreen(page, cdp, phone, false, full, order);
        }
        for (const landscape of [true, false]) {
          await setPose(page, cdp, phone, pose(phone, !landscape, full), pose(phone, landscape, full), order);
          s = await state(page);
          const g = await page.evaluate(() => window.mixoraGeometry());
          const where = `${order}, turn ${i} to ${landscape ? 'landscape' : 'portrait'}${full ? ' in full screen' : ''}`;
          assert.deepStrictEqual([s.W, s.H], [1080, 2400], `${where}: the lab was made anew`);
          assert.ok(Math.abs(grams(s) - grams(before)) <= 0.005 * grams(before), `${where}: ${grams(before)} g became ${grams(s)} g`);
          assert.deepStrictEqual(lumpKeys(s), lumpKeys(before), `${where}: lumps`);
          assert.strictEqual(Math.abs(g.rot), landscape ? 90 : 0, `${where}: turned by ${g.rot}`);
          const room = pose(phone, landscape, full);
          const fits = landscape ? [g.cssH, g.cssW] : [g.cssW, g.cssH];
          assert.ok(fits[0] <= room.width + 0.5 && fits[1] <= room.height + 0.5 &&
            (Math.abs(fits[0] - room.width) < 0.5 || Math.abs(fits[1] - room.height) < 0.5), `${where}: canvas ${fits} in ${room.width}x${room.height}`);
        }
      }
      // Every touch still lands where the lab shows: the library icon opens the library.
      s = await state(page);
      await finger(page, [await toPage(page, s.icons.LibraryMenuIcon.x, s.icons.LibraryMenuIcon.y)]);
      await waitState(page, (t) => t.library.isOpen, 5000);
      assert.deepStrictEqual(errors, []);
      console.log(`    ${order}: 20 turns, full screen entered and left, ${grams(before).toFixed(2)} g and ${lumpKeys(before).length} lumps kept`);
    } finally {
      await ctx.close();
    }
  }
});

// The tap point (lab pixels) of a chemical's tile, with its library page.
async function tile(page, cname) {
  const t = await page.evaluate((c) => window.mixoraTile(c), cname);
  assert.ok(t, 'no tile for ' + cname);
  const s = await state(page);
  return { page: t[0], x: t[1], y: t[2] - s.H * 0.03 };
}

test('a hold dispenses by the lab\'s ticks: the same portions at 1x, 4x and 6x slower CPU', async (env) => {
  const got = [];
  for (const rate of [1, 4, 6]) {
    const { ctx, page, errors } = await openLab(env, { query: 'seed=5', init: begin, context: BIG });
    const cdp = await ctx.newCDPSession(page);
    try {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      let s = await waitState(page, (t) => t.isWelcome === 2);
      const icon = s.icons.LibraryMenuIcon;
      const holdOn = async (cname, ms) => {
        const t = await tile(page, cname);
        await finger(page, [await toPage(page, icon.x, icon.y)]);
        await waitState(page, (x) => x.library.isOpen, 10000);
        await page.evaluate((n) => window.mixoraLibraryPage(n), t.page);
        await waitState(page, (x) => x.library.page === t.page);
        await page.waitForTimeout(1000);
        await finger(page, [await toPage(page, t.x, t.y)], 16, ms);
        await page.waitForTimeout(2500);  // the last portion lands
      };
      // Held in the middle between two portions, so a tick either way cannot tip the count.
      await holdOn('H2O', 3060);
      const water = (await state(page)).liquid.realVolume;
      await holdOn('Zn', 1170);
      s = await state(page);
      got.push({ rate, water, lumps: lumpKeys(s).length });
      assert.deepStrictEqual(errors, []);
    } finally {
      await ctx.close();
    }
  }
  const per = 0.0028 * 2532;  // mL a held liquid portion brings at this height
  console.log('    ' + got.map((g) => `${g.rate}x: ${(g.water / per).toFixed(2)} portions of water, ${g.lumps} lumps`).join('; '));
  assert.ok(got[0].water > 10 * per, `a 3 s hold gave ${got[0].water} mL`);
  for (const g of got.slice(1)) {
    assert.ok(Math.abs(g.water - got[0].water) < 0.01, `${g.rate}x: ${g.water} mL of water, ${got[0].water} at 1x`);
    assert.strictEqual(g.lumps, got[0].lumps, `${g.rate}x: ${g.lumps} lumps, ${got[0].lumps} at 1x`);
  }
});

// Motion as a phone sends it: g along the screen's axes, turned by deg.
async function holdTilt(page, deg, ms) {
  const r = deg * Math.PI / 180;
  for (let t = 0; t < ms; t += 50) {
    await motion(page, G * Math.sin(r), G * Math.cos(r), 0);
    await page.waitForTimeout(50);
  }
}

test('a 30 s experiment recorded on a phone after a turn and full screen replays to its last tick at 1x, 4x and 6x slower CPU', async (env) => {
  const phone = { w: 390, h: 844, barsPortrait: 72, barsLandscape: 56 };
  const portrait = pose(phone, false, false);
  const { ctx, page, errors } = await openLab(env, { query: 'seed=11', init: turnable, context: {
    viewport: { width: portrait.width, height: portrait.height }, screen: { width: phone.w, height: phone.h },
    deviceScaleFactor: 3, isMobile: true, hasTouch: true } });
  const cdp = await ctx.newCDPSession(page);
  let link, recorded, swipes = 0;
  try {
    let s = await waitState(page, (t) => t.isWelcome === 2);
    const tapAt = async (x, y) => finger(page, [await toPage(page, x, y)]);
    // Full screen on the first tap, then the phone turned over and back.
    await fullScreen(page, cdp, phone, false, true, 'orientationchange first');
    await setPose(page, cdp, phone, pose(phone, false, true), pose(phone, true, true), 'resize first');
    await setPose(page, cdp, phone, pose(phone, true, true), pose(phone, false, true), 'orientationchange first');
    s = await state(page);
    assert.deepStrictEqual([s.W, s.H], [1170, 2532]);
    // The settings page's button starts the recording; the message speaks of taps.
    const gear = () => tapAt(s.W * 0.12, s.H * 0.09);
    const pill = () => tapAt(s.W * 0.5, s.H * 0.9145);
    await gear();
    await waitState(page, (t) => t.setting.isOpen, 5000);
    await page.waitForTimeout(700);
    await pill();
    await page.waitForFunction(() => Module._mixora_recording() === 1, null, { timeout: 5000 });
    const started = Date.now();
    const message = await page.evaluate(() => document.getElementById('toast').textContent);
    assert.ok(/tap/i.test(message) && !/\bR\b|press/i.test(message), `the message speaks of keys: ${message}`);
    // A hold on water, swipes to the sodium, a tap on it, a tilt and a shake.
    const icon = s.icons.LibraryMenuIcon;
    await page.waitForTimeout(600);
    await tapAt(icon.x, icon.y);
    await waitState(page, (t) => t.library.isOpen, 5000);
    await page.waitForTimeout(900);
    const water = await tile(page, 'H2O');
    await page.evaluate((n) => window.mixoraLibraryPage(n), water.page);
    await waitState(page, (t) => t.library.page === water.page);
    await page.waitForTimeout(500);
    await finger(page, [await toPage(page, water.x, water.y)], 16, 2500);
    await page.waitForTimeout(1500);
    await tapAt(icon.x, icon.y);
    await waitState(page, (t) => t.library.isOpen, 5000);
    await page.waitForTimeout(900);
    const na = await tile(page, 'Na');
    const from = await toPage(page, s.W * 0.8, s.H * 0.5), to = await toPage(page, s.W * 0.2, s.H * 0.5);
    while ((await state(page)).library.page < na.page) {
      await finger(page, line(from, to, 8), 16);
      ++swipes;
      await page.waitForTimeout(450);
      assert.ok(swipes < 20, 'the swipes do not reach the sodium');
    }
    await tapAt(na.x, na.y);
    await waitState(page, (t) => !t.library.isOpen, 5000);
    await page.waitForTimeout(1500);
    await holdTilt(page, 28, 2000);
    await holdTilt(page, 0, 800);
    for (let i = 0; i < 16; ++i) {
      await motion(page, (i % 2 ? -1.2 : 1.2) * G, G, 0);
      await page.waitForTimeout(50);
    }
    await holdTilt(page, 0, Math.max(0, 28500 - (Date.now() - started)));
    await gear();
    await waitState(page, (t) => t.setting.isOpen, 5000);
    await page.waitForTimeout(700);
    await pill();
    link = await page.waitForFunction(() => window.mixoraLastRecordingLink).then((h) => h.jsonValue());
    recorded = JSON.parse(await page.evaluate(() => window.mixoraLastRecordingState));
    assert.ok(recorded.lumps.some((l) => l.CName === 'Na' || l.CName === 'NaOH') || recorded.liquid.chemList.some((e) => /Na/.test(e.CName)),
      'the sodium never reached the vessel');
    assert.ok(grams(recorded) > 10, `the hold gave ${grams(recorded)} g`);
    assert.deepStrictEqual(errors, []);
  } finally {
    await ctx.close();
  }
  console.log(`    recorded ${recorded.frame} ticks with ${swipes} swipes, link ${link.length} characters`);
  for (const rate of [1, 4, 6]) {
    const ctx2 = await env.browser.newContext({ ...BIG, serviceWorkers: 'block' });
    const replayer = await ctx2.newPage();
    const errs = [];
    replayer.on('pageerror', (e) => errs.push(e.message));
    try {
      const cdp2 = await ctx2.newCDPSession(replayer);
      await cdp2.send('Emulation.setCPUThrottlingRate', { rate });
      await replayer.goto(link);
      await replayer.waitForFunction(() => window.Module && Module._mixora_ticks && window.mixoraState, null, { timeout: 60000 });
      await replayer.evaluate(() => window.mixoraReady);
      assert.ok(await replayer.evaluate(() => window.mixoraReplaying()), `${rate}x: the link does not replay`);
      const W = (await state(replayer)).W;
      // The replay's own 4x button, by touch.
      await finger(replayer, [await toPage(replayer, W * 0.69, W * 0.05)]);
      const end = await replayer.waitForFunction(() => window.mixoraReplayEndState(), null, { timeout: 100000, polling: 200 })
        .then((h) => h.jsonValue());
      assert.deepStrictEqual(JSON.parse(end), recorded, `${rate}x: the replay ends elsewhere`);
      assert.deepStrictEqual(errs, []);
      console.log(`    ${rate}x slower CPU: the same state at tick ${recorded.frame}`);
    } finally {
      await ctx2.close();
    }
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
