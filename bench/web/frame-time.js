#!/usr/bin/env node
// Frame time of the empty vessel at 750 × 1334 and of the heavy scene at 1170 × 2532
// (the full scene of bench/HeavyScene.cpp; bench/web/heavy.js gives its drawn frames),
// and the empty vessel and the open library on
// its first page of solids at 1170 × 2532: the web build in headless chromium (tick +
// render per frame, timed with performance.now inside the page) beside the native
// figures (the headless `profile`, and mixora_bench's liquid frame).
// Usage: node bench/web/frame-time.js [seconds]   (needs scripts/web-build first)
'use strict';
const path = require('path');
const lib = require(path.join(__dirname, '../../web/tests/lib.js'));

const seconds = Number(process.argv[2] || 4);

function sum(o) {
  return Object.values(o).reduce((a, b) => a + b, 0);
}
function fmt(o) {
  return Object.entries(o).sort().map(([k, v]) => `${k} ${v.toFixed(3)}`).join(', ');
}

(async () => {
  const env = await lib.start();
  try {
    // The begin flag is set, so the lab opens on the empty vessel.
    const init = () => localStorage.setItem('Mixora2', JSON.stringify({ Begin: '1' }));
    const { ctx, page } = await lib.openLab(env, { init, query: 'seed=1' });
    await lib.waitState(page, (s) => s.isWelcome === 2);
    await page.waitForTimeout(1000);
    await page.evaluate(() => { window.mixoraFrameMs(); window.mixoraProfile(); });
    const t0 = await page.evaluate(() => window.mixoraTicks());
    await page.waitForTimeout(seconds * 1000);
    const [frame, phases, t1] = await page.evaluate(() => [window.mixoraFrameMs(), window.mixoraProfile(), window.mixoraTicks()]);
    await ctx.close();

    const native = lib.headless(['wait 3000', 'profile'], { storageText: 'mixora-storage 1\nBegin=1\n' }).json[0];

    console.log(`empty vessel, 750x1334, ${seconds} s`);
    console.log(`web (headless chromium): median tick+render ${frame.toFixed(3)} ms over ${t1 - t0} ticks ` +
      `(${((t1 - t0) / seconds).toFixed(1)} ticks/s)`);
    console.log(`  phases: ${fmt(phases)}`);
    console.log(`native (mixora-headless): sum of phase medians ${sum(native).toFixed(3)} ms`);
    console.log(`  phases: ${fmt(native)}`);
    console.log(`web / native: ${(frame / sum(native)).toFixed(2)}`);

    // The heavy scene on a large phone: 390 × 844 CSS pixels at devicePixelRatio 3.
    const big = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 };
    const heavy = await lib.openLab(env, { init, query: 'seed=1', context: big });
    await lib.waitState(heavy.page, (s) => s.isWelcome === 2);
    await heavy.page.evaluate(() => window.mixoraHeavyScene());
    await heavy.page.waitForTimeout(2000);
    await heavy.page.evaluate(() => window.mixoraFrameMs());
    await heavy.page.waitForTimeout(seconds * 1000);
    const heavyMs = await heavy.page.evaluate(() => window.mixoraFrameMs());
    const heavyState = JSON.parse(await heavy.page.evaluate(() => window.mixoraState()));
    await heavy.ctx.close();
    console.log(`heavy scene, ${heavyState.W}x${heavyState.H}, ${heavyState.liquid.bubbleTotal} bubbles, ` +
      `${heavyState.liquid.smokeNumber} puffs`);
    console.log(`web (headless chromium): median tick+render ${heavyMs.toFixed(3)} ms`);
    // The open library on a page of solids beside the empty vessel, same phone.
    const open = await lib.openLab(env, { init, query: 'seed=1', context: big });
    await lib.waitState(open.page, (s) => s.isWelcome === 2);
    await open.page.waitForTimeout(1000);
    await open.page.evaluate(() => { window.mixoraFrameMs(); window.mixoraProfile(); });
    await open.page.waitForTimeout(seconds * 1000);
    const [emptyMs, emptyPhases] = await open.page.evaluate(() => [window.mixoraFrameMs(), window.mixoraProfile()]);
    const solidPage = await open.page.evaluate(() => window.mixoraFirstSolidPage());
    await open.page.evaluate((n) => window.mixoraLibraryPage(n), solidPage);
    await open.page.waitForTimeout(1500);
    await open.page.evaluate(() => { window.mixoraFrameMs(); window.mixoraProfile(); });
    await open.page.waitForTimeout(seconds * 1000);
    const [openMs, openPhases] = await open.page.evaluate(() => [window.mixoraFrameMs(), window.mixoraProfile()]);
    const libState = JSON.parse(await open.page.evaluate(() => window.mixoraState()));
    await open.ctx.close();
    console.log(`open library, ${libState.W}x${libState.H}, page ${libState.library.page} (solids)`);
    // The render phase is per drawn frame; tick+render is per tick (several ticks share
    // one drawn frame when frames are slow).
    console.log(`web (headless chromium): render per frame: empty vessel ${emptyPhases.render.toFixed(3)} ms, ` +
      `open library ${openPhases.render.toFixed(3)} ms; tick+render per tick ${emptyMs.toFixed(3)} / ${openMs.toFixed(3)} ms`);
    console.log(`  phases: ${fmt(openPhases)}`);
    const bench = path.join(__dirname, '../../build/release/mixora_bench');
    try {
      const out = require('child_process').execFileSync(bench, ['--benchmark_filter=LiquidFrame']).toString();
      for (const line of out.split('\n')) if (/LiquidFrame.*median/.test(line)) console.log('native ' + line.trim());
    } catch (e) {
      console.log('native: build/release/mixora_bench not built (cmake --build --preset release)');
    }
  } finally {
    await env.browser.close();
    env.server.close();
  }
})().catch((e) => {
  console.error('frame-time: ' + (e && e.stack || e));
  process.exit(1);
});
