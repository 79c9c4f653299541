// The page around the lab: picks the language, picks the lab's size in device pixels
// once and fits the canvas to every later viewport (turned to stay portrait on a
// phone), starts the wasm and table downloads at once with a progress bar, tells load
// failures with a retry, feeds touch, mouse and keys in, asks for what needs a user
// gesture on a tap (sound, motion permission, full screen, the screen wake lock),
// registers the offline worker and exposes small hooks for tests and benchmarks. The
// R key (or the settings page's button) records; a recording becomes a link of this
// page with it compressed into the fragment, and a page opened from such a link plays it.
(function () {
  'use strict';
  // Times of the start-up steps since the navigation began (bench/web/startup.js).
  var marks = window.mixoraMarks = { page: performance.now() };
  var params = new URLSearchParams(location.search);
  var site = window.mixoraSite || {};
  var canvas = document.getElementById('lab');
  var status = document.getElementById('status');
  var bar = document.getElementById('progress');

  // ---- language: the first of the device's languages the lab speaks ----
  function labLanguage(tag) {
    var t = String(tag || '').toLowerCase().replace(/_/g, '-');
    if (/^(en|zh|tw|jp|ko)$/.test(t) && t !== 'zh') return t;
    var p = t.split('-');
    if (p[0] === 'zh') {
      // The script decides; without one, the region.
      if (p.indexOf('hans') > 0) return 'zh';
      if (p.indexOf('hant') > 0 || /^(tw|hk|mo)$/.test(p[p.length - 1])) return 'tw';
      return 'zh';  // zh, zh-cn, zh-sg, zh-my and the rest
    }
    if (p[0] === 'ja') return 'jp';
    if (p[0] === 'ko') return 'ko';
    if (p[0] === 'en') return 'en';
    return null;
  }
  function pickLanguage() {
    var forced = labLanguage(params.get('lang'));
    if (forced) return forced;
    var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
    for (var i = 0; i < list.length; ++i) {
      var l = labLanguage(list[i]);
      if (l) return l;
    }
    return 'en';
  }
  var LANG = pickLanguage();
  var TEXT = {
    en: { wasm: 'Mixora could not be loaded. Check the connection and try again.',
          table: 'The lab\u2019s data could not be loaded. Check the connection and try again.',
          retry: 'Try again',
          located: 'Pairing needs your location. Allow location for this site in the browser\u2019s settings, then tap the icon again.',
          noentry: 'Pairing is not set up on this site.',
          recording: "Recording. Press R again to stop.",
          copied: "Recording stopped. The link to it ({size}) is copied.",
          linked: "Recording stopped. Its link is in the address bar ({size}).",
          damaged: "This recording is damaged and cannot be played. The lab starts as usual.",
          recordingTouch: "Recording. To stop, tap the gear, then \u201cStop recording\u201d.",
          other: "This recording was made with another version of Mixora and cannot be played here. The lab starts as usual." },
    zh: { wasm: '\u65e0\u6cd5\u52a0\u8f7d Mixora\u3002\u8bf7\u68c0\u67e5\u7f51\u7edc\u8fde\u63a5\u540e\u91cd\u8bd5\u3002',
          table: '\u65e0\u6cd5\u52a0\u8f7d\u5b9e\u9a8c\u5ba4\u6570\u636e\u3002\u8bf7\u68c0\u67e5\u7f51\u7edc\u8fde\u63a5\u540e\u91cd\u8bd5\u3002',
          retry: '\u91cd\u8bd5',
          located: '\u914d\u5bf9\u9700\u8981\u60a8\u7684\u4f4d\u7f6e\u3002\u8bf7\u5728\u6d4f\u89c8\u5668\u8bbe\u7f6e\u4e2d\u5141\u8bb8\u6b64\u7f51\u7ad9\u4f7f\u7528\u4f4d\u7f6e\u4fe1\u606f\uff0c\u7136\u540e\u518d\u70b9\u4e00\u4e0b\u56fe\u6807\u3002',
          noentry: '\u6b64\u7f51\u7ad9\u672a\u8bbe\u7f6e\u914d\u5bf9\u670d\u52a1\u3002',
          recording: "\u6b63\u5728\u5f55\u5236\u3002\u518d\u6309 R \u505c\u6b62\u3002",
          copied: "\u5f55\u5236\u5df2\u505c\u6b62\u3002\u5b83\u7684\u94fe\u63a5\uff08{size}\uff09\u5df2\u590d\u5236\u3002",
          linked: "\u5f55\u5236\u5df2\u505c\u6b62\u3002\u5b83\u7684\u94fe\u63a5\u5728\u5730\u5740\u680f\u4e2d\uff08{size}\uff09\u3002",
          damaged: "\u6b64\u5f55\u5236\u5df2\u635f\u574f\uff0c\u65e0\u6cd5\u64ad\u653e\u3002\u5b9e\u9a8c\u5ba4\u5c06\u7167\u5e38\u542f\u52a8\u3002",
          recordingTouch: "\u6b63\u5728\u5f55\u5236\u3002\u8981\u505c\u6b62\uff0c\u8bf7\u70b9\u6309\u9f7f\u8f6e\uff0c\u518d\u70b9\u6309\u201c\u505c\u6b62\u5f55\u5236\u201d\u3002",
          other: "\u6b64\u5f55\u5236\u6765\u81ea\u5176\u4ed6\u7248\u672c\u7684 Mixora\uff0c\u65e0\u6cd5\u5728\u6b64\u64ad\u653e\u3002\u5b9e\u9a8c\u5ba4\u5c06\u7167\u5e38\u542f\u52a8\u3002" },
    tw: { wasm: '\u7121\u6cd5\u8f09\u5165 Mixora\u3002\u8acb\u6aa2\u67e5\u7db2\u8def\u9023\u7dda\u5f8c\u518d\u8a66\u4e00\u6b21\u3002',
          table: '\u7121\u6cd5\u8f09\u5165\u5be6\u9a57\u5ba4\u8cc7\u6599\u3002\u8acb\u6aa2\u67e5\u7db2\u8def\u9023\u7dda\u5f8c\u518d\u8a66\u4e00\u6b21\u3002',
          retry: '\u91cd\u8a66',
          located: '\u914d\u5c0d\u9700\u8981\u60a8\u7684\u4f4d\u7f6e\u3002\u8acb\u5728\u700f\u89bd\u5668\u8a2d\u5b9a\u4e2d\u5141\u8a31\u6b64\u7db2\u7ad9\u4f7f\u7528\u4f4d\u7f6e\u8cc7\u8a0a\uff0c\u7136\u5f8c\u518d\u9ede\u4e00\u4e0b\u5716\u793a\u3002',
          noentry: '\u6b64\u7db2\u7ad9\u672a\u8a2d\u5b9a\u914d\u5c0d\u670d\u52d9\u3002',
          recording: "\u6b63\u5728\u9304\u88fd\u3002\u518d\u6309 R \u505c\u6b62\u3002",
          copied: "\u9304\u88fd\u5df2\u505c\u6b62\u3002\u5b83\u7684\u9023\u7d50\uff08{size}\uff09\u5df2\u8907\u88fd\u3002",
          linked: "\u9304\u88fd\u5df2\u505c\u6b62\u3002\u5b83\u7684\u9023\u7d50\u5728\u7db2\u5740\u5217\u4e2d\uff08{size}\uff09\u3002",
          damaged: "\u6b64\u9304\u88fd\u5df2\u640d\u58de\uff0c\u7121\u6cd5\u64ad\u653e\u3002\u5be6\u9a57\u5ba4\u5c07\u7167\u5e38\u555f\u52d5\u3002",
          recordingTouch: "\u6b63\u5728\u9304\u88fd\u3002\u8981\u505c\u6b62\uff0c\u8acb\u9ede\u4e00\u4e0b\u9f52\u8f2a\uff0c\u518d\u9ede\u300c\u505c\u6b62\u9304\u88fd\u300d\u3002",
          other: "\u6b64\u9304\u88fd\u4f86\u81ea\u5176\u4ed6\u7248\u672c\u7684 Mixora\uff0c\u7121\u6cd5\u5728\u6b64\u64ad\u653e\u3002\u5be6\u9a57\u5ba4\u5c07\u7167\u5e38\u555f\u52d5\u3002" },
    jp: { wasm: 'Mixora\u3092\u8aad\u307f\u8fbc\u3081\u307e\u305b\u3093\u3067\u3057\u305f\u3002\u63a5\u7d9a\u3092\u78ba\u8a8d\u3057\u3066\u3001\u3082\u3046\u4e00\u5ea6\u304a\u8a66\u3057\u304f\u3060\u3055\u3044\u3002',
          table: '\u5b9f\u9a13\u30c7\u30fc\u30bf\u3092\u8aad\u307f\u8fbc\u3081\u307e\u305b\u3093\u3067\u3057\u305f\u3002\u63a5\u7d9a\u3092\u78ba\u8a8d\u3057\u3066\u3001\u3082\u3046\u4e00\u5ea6\u304a\u8a66\u3057\u304f\u3060\u3055\u3044\u3002',
          retry: '\u518d\u8a66\u884c',
          located: '\u30da\u30a2\u30ea\u30f3\u30b0\u306b\u306f\u4f4d\u7f6e\u60c5\u5831\u304c\u5fc5\u8981\u3067\u3059\u3002\u30d6\u30e9\u30a6\u30b6\u306e\u8a2d\u5b9a\u3067\u3053\u306e\u30b5\u30a4\u30c8\u306b\u4f4d\u7f6e\u60c5\u5831\u3092\u8a31\u53ef\u3057\u3066\u304b\u3089\u3001\u3082\u3046\u4e00\u5ea6\u30a2\u30a4\u30b3\u30f3\u3092\u30bf\u30c3\u30d7\u3057\u3066\u304f\u3060\u3055\u3044\u3002',
          noentry: '\u3053\u306e\u30b5\u30a4\u30c8\u3067\u306f\u30da\u30a2\u30ea\u30f3\u30b0\u304c\u8a2d\u5b9a\u3055\u308c\u3066\u3044\u307e\u305b\u3093\u3002',
          recording: "\u9332\u753b\u4e2d\u3002\u3082\u3046\u4e00\u5ea6 R \u3067\u505c\u6b62\u3057\u307e\u3059\u3002",
          copied: "\u9332\u753b\u3092\u505c\u6b62\u3057\u307e\u3057\u305f\u3002\u30ea\u30f3\u30af\uff08{size}\uff09\u3092\u30b3\u30d4\u30fc\u3057\u307e\u3057\u305f\u3002",
          linked: "\u9332\u753b\u3092\u505c\u6b62\u3057\u307e\u3057\u305f\u3002\u30ea\u30f3\u30af\u306f\u30a2\u30c9\u30ec\u30b9\u30d0\u30fc\u306b\u3042\u308a\u307e\u3059\uff08{size}\uff09\u3002",
          damaged: "\u3053\u306e\u9332\u753b\u306f\u58ca\u308c\u3066\u3044\u308b\u305f\u3081\u518d\u751f\u3067\u304d\u307e\u305b\u3093\u3002\u5b9f\u9a13\u5ba4\u306f\u901a\u5e38\u3069\u304a\u308a\u59cb\u307e\u308a\u307e\u3059\u3002",
          recordingTouch: "\u9332\u753b\u4e2d\u3067\u3059\u3002\u6b62\u3081\u308b\u306b\u306f\u3001\u6b6f\u8eca\u3092\u30bf\u30c3\u30d7\u3057\u3066\u304b\u3089\u300c\u9332\u753b\u3092\u505c\u6b62\u300d\u3092\u30bf\u30c3\u30d7\u3057\u3066\u304f\u3060\u3055\u3044\u3002",
          other: "\u3053\u306e\u9332\u753b\u306f\u5225\u306e\u30d0\u30fc\u30b8\u30e7\u30f3\u306e Mixora \u3067\u4f5c\u3089\u308c\u305f\u305f\u3081\u3001\u3053\u3053\u3067\u306f\u518d\u751f\u3067\u304d\u307e\u305b\u3093\u3002\u5b9f\u9a13\u5ba4\u306f\u901a\u5e38\u3069\u304a\u308a\u59cb\u307e\u308a\u307e\u3059\u3002" },
    ko: { wasm: 'Mixora\ub97c \ubd88\ub7ec\uc62c \uc218 \uc5c6\uc2b5\ub2c8\ub2e4. \uc5f0\uacb0\uc744 \ud655\uc778\ud558\uace0 \ub2e4\uc2dc \uc2dc\ub3c4\ud558\uc138\uc694.',
          table: '\uc2e4\ud5d8 \ub370\uc774\ud130\ub97c \ubd88\ub7ec\uc62c \uc218 \uc5c6\uc2b5\ub2c8\ub2e4. \uc5f0\uacb0\uc744 \ud655\uc778\ud558\uace0 \ub2e4\uc2dc \uc2dc\ub3c4\ud558\uc138\uc694.',
          retry: '\ub2e4\uc2dc \uc2dc\ub3c4',
          located: '\ud398\uc5b4\ub9c1\ud558\ub824\uba74 \uc704\uce58 \uc815\ubcf4\uac00 \ud544\uc694\ud569\ub2c8\ub2e4. \ube0c\ub77c\uc6b0\uc800 \uc124\uc815\uc5d0\uc11c \uc774 \uc0ac\uc774\ud2b8\uc758 \uc704\uce58 \uc811\uadfc\uc744 \ud5c8\uc6a9\ud55c \ub4a4 \uc544\uc774\ucf58\uc744 \ub2e4\uc2dc \ub204\ub974\uc138\uc694.',
          noentry: '\uc774 \uc0ac\uc774\ud2b8\uc5d0\ub294 \ud398\uc5b4\ub9c1\uc774 \uc124\uc815\ub418\uc5b4 \uc788\uc9c0 \uc54a\uc2b5\ub2c8\ub2e4.',
          recording: "\ub179\ud654 \uc911\uc785\ub2c8\ub2e4. R\uc744 \ub2e4\uc2dc \ub204\ub974\uba74 \uba48\ucda5\ub2c8\ub2e4.",
          copied: "\ub179\ud654\ub97c \uba48\ucd94\uc5c8\uc2b5\ub2c8\ub2e4. \ub9c1\ud06c({size})\uac00 \ubcf5\uc0ac\ub418\uc5c8\uc2b5\ub2c8\ub2e4.",
          linked: "\ub179\ud654\ub97c \uba48\ucd94\uc5c8\uc2b5\ub2c8\ub2e4. \ub9c1\ud06c\ub294 \uc8fc\uc18c\ucc3d\uc5d0 \uc788\uc2b5\ub2c8\ub2e4({size}).",
          damaged: "\uc774 \ub179\ud654\ub294 \uc190\uc0c1\ub418\uc5b4 \uc7ac\uc0dd\ud560 \uc218 \uc5c6\uc2b5\ub2c8\ub2e4. \uc2e4\ud5d8\uc2e4\uc740 \ud3c9\uc18c\ucc98\ub7fc \uc2dc\uc791\ub429\ub2c8\ub2e4.",
          recordingTouch: "\ub179\ud654 \uc911\uc785\ub2c8\ub2e4. \uba48\ucd94\ub824\uba74 \ud1b1\ub2c8\ubc14\ud034\ub97c \ub204\ub978 \ub2e4\uc74c \u2018\ub179\ud654 \uc911\uc9c0\u2019\ub97c \ub204\ub974\uc138\uc694.",
          other: "\uc774 \ub179\ud654\ub294 \ub2e4\ub978 \ubc84\uc804\uc758 Mixora\ub85c \ub9cc\ub4e4\uc5b4\uc838 \uc5ec\uae30\uc11c \uc7ac\uc0dd\ud560 \uc218 \uc5c6\uc2b5\ub2c8\ub2e4. \uc2e4\ud5d8\uc2e4\uc740 \ud3c9\uc18c\ucc98\ub7fc \uc2dc\uc791\ub429\ub2c8\ub2e4." },
  }[LANG];
  document.documentElement.lang = { en: 'en', zh: 'zh-Hans', tw: 'zh-Hant', jp: 'ja', ko: 'ko' }[LANG];

  // ---- failures: a clear message and a retry ----
  var failed = false;
  function failure(kind) {
    if (failed) return;
    failed = true;
    var box = document.getElementById('failure');
    box.querySelector('p').textContent = kind === 'wasm' ? TEXT.wasm : TEXT.table;
    var retry = box.querySelector('button');
    retry.textContent = TEXT.retry;
    retry.onclick = function () { location.reload(); };
    box.dataset.kind = kind === 'wasm' ? 'wasm' : 'table';
    box.style.display = 'flex';
    status.style.display = 'none';
    bar.parentNode.style.display = 'none';
  }

  var toastTimer = 0;
  function toast(text, kind) {
    var t = document.getElementById('toast');
    t.textContent = text;
    t.dataset.kind = kind || '';
    t.style.display = 'block';
    clearTimeout(toastTimer);
    toastTimer = setTimeout(function () { t.style.display = 'none'; }, 6000);
  }

  // ---- the viewport: the lab is a portrait device, and keeps its size ----
  // The lab is made once at a size and never made anew: a turn, the browser's bars or
  // full screen only fit its canvas to the room again, so nothing in the vessel is lost.
  var fixed = /^(\d+)x(\d+)$/.exec(params.get('size') || '');
  var coarse = window.matchMedia && matchMedia('(pointer: coarse)').matches;
  var probe = document.getElementById('safe');
  function screenAngle() {
    var a = screen.orientation && typeof screen.orientation.angle === 'number' ? screen.orientation.angle
      : typeof window.orientation === 'number' ? window.orientation : 0;
    return ((a % 360) + 360) % 360;
  }
  // Degrees from the device's own frame (that of its motion readings) to its portrait
  // frame: 90 on a device whose natural orientation is landscape.
  function portraitAngle() {
    if (!coarse || !screen.orientation || !screen.orientation.type) return 0;
    var land = screen.orientation.type.indexOf('landscape') === 0;
    return land === (screenAngle() % 180 === 0) ? 90 : 0;
  }
  // The room the page has: the viewport less the notch, the bars and the edge gestures.
  function room() {
    var cs = getComputedStyle(probe);
    var top = parseFloat(cs.paddingTop) || 0, right = parseFloat(cs.paddingRight) || 0;
    var bottom = parseFloat(cs.paddingBottom) || 0, left = parseFloat(cs.paddingLeft) || 0;
    var aw = Math.max(1, window.innerWidth - left - right), ah = Math.max(1, window.innerHeight - top - bottom);
    return { aw: aw, ah: ah, cx: left + aw / 2, cy: top + ah / 2 };
  }
  // On a phone the lab keeps its portrait picture however the page is turned. The page's
  // own shape decides whether it is turned a quarter (browsers tell of a turn before or
  // after they lay the page out anew); the screen's angle tells which way.
  var lastQuarter = 90;
  function turn(r) {
    if (!coarse) return 0;
    var rot = (((portraitAngle() - screenAngle()) % 360) + 360) % 360;
    if (rot > 180) rot -= 360;
    var quarter = Math.abs(rot) === 90, wide = r.aw > r.ah;
    if (wide && quarter) lastQuarter = rot;
    if (wide) return quarter ? rot : lastQuarter;
    return quarter ? 0 : rot;
  }
  // The lab's own frame of the room: its width and height as the lab stands in it.
  function frameOf(r, rot) {
    return Math.abs(rot) === 90 ? { w: r.ah, h: r.aw } : { w: r.aw, h: r.ah };
  }
  function fullScreenLikely() {
    var standalone = (window.matchMedia && matchMedia('(display-mode: standalone)').matches) || navigator.standalone;
    return !!(document.fullscreenEnabled || document.webkitFullscreenEnabled) && !standalone;
  }
  // The size the lab starts at, in device pixels.
  function startSize() {
    if (fixed) return { W: +fixed[1], H: +fixed[2] };
    var r = room(), f = frameOf(r, turn(r)), w = f.w, h = f.h;
    if (coarse) {
      if (w > h) { var t = w; w = h; h = t; }
      // A first tap asks for full screen, where the bars go: the lab takes the whole
      // screen from the start (shown fitted until then) when only the bars differ.
      var sw = Math.min(screen.width, screen.height), sh = Math.max(screen.width, screen.height);
      if (fullScreenLikely() && Math.abs(sw - w) <= 2 && sh >= h) { w = sw; h = sh; }
    } else if (w > h * 0.75) {
      w = Math.round(h * 9 / 16);  // on a wide desktop window, a phone-shaped column
    }
    var dpr = window.devicePixelRatio || 1;
    return { W: Math.max(1, Math.round(w * dpr)), H: Math.max(1, Math.round(h * dpr)) };
  }
  var lab = startSize();
  // Where the canvas goes in the room as it is now: as large as fits, centred, turned.
  function geometry() {
    var r = room(), rot = turn(r), f = frameOf(r, rot);
    var k = Math.min(f.w / lab.W, f.h / lab.H);
    return { W: lab.W, H: lab.H, cssW: lab.W * k, cssH: lab.H * k, rot: rot, cx: r.cx, cy: r.cy };
  }
  function place(g) {
    canvas.style.width = g.cssW + 'px';
    canvas.style.height = g.cssH + 'px';
    canvas.style.left = (g.cx - g.cssW / 2) + 'px';
    canvas.style.top = (g.cy - g.cssH / 2) + 'px';
    canvas.style.transform = g.rot ? 'rotate(' + g.rot + 'deg)' : '';
  }
  var geo = geometry();
  place(geo);
  var running = false;
  function follow() {
    geo = geometry();
    place(geo);
  }
  // The lab's size once it is known: a link's recording plays at its own.
  function labSize(W, H) {
    lab = { W: W, H: H };
    follow();
  }
  window.addEventListener('resize', follow);
  window.addEventListener('orientationchange', follow);
  document.addEventListener('fullscreenchange', follow);
  document.addEventListener('webkitfullscreenchange', follow);
  if (screen.orientation && screen.orientation.addEventListener) screen.orientation.addEventListener('change', follow);
  if (window.visualViewport) visualViewport.addEventListener('resize', follow);

  // ---- downloads: the wasm and the tables at once, with progress ----
  var sizes = site.sizes || {};
  var got = {}, want = {};
  function progress() {
    var a = 0, b = 0;
    for (var k in want) { a += Math.min(got[k] || 0, want[k]); b += want[k]; }
    bar.style.width = (b ? Math.round(100 * a / b) : 0) + '%';
  }
  // The bytes of a file, counted into the progress bar as they come. With
  // onResponse, the response is handed over too (a copy of it is counted).
  function download(file, onResponse) {
    var url = new URL(file, location.href).href;
    want[file] = sizes[file] || 0;
    progress();
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(file + ': ' + r.status);
      if (onResponse) {
        var copy = r.clone();
        onResponse(r);
        r = copy;
      }
      if (!want[file] && !r.headers.get('Content-Encoding')) want[file] = +r.headers.get('Content-Length') || 0;
      if (!r.body || !r.body.getReader) return r.arrayBuffer();
      var reader = r.body.getReader(), parts = [], n = 0;
      var pump = function () {
        return reader.read().then(function (x) {
          if (x.done) {
            var out = new Uint8Array(n), at = 0;
            parts.forEach(function (p) { out.set(p, at); at += p.length; });
            return out.buffer;
          }
          parts.push(x.value);
          n += x.value.length;
          got[file] = n;
          progress();
          return pump();
        });
      };
      return pump();
    }).then(function (buf) {
      got[file] = want[file] = Math.max(want[file], buf.byteLength);
      progress();
      return buf;
    });
  }
  var CONTENT = 'content/app/';
  var tables = {};
  ['CSV/cdb.csv', 'CSV/rdb.csv', 'CSV/thermo.csv', 'CSV/elements.csv', 'CSV/ions.csv', 'CSV/mixing.csv'].forEach(function (f) {
    tables[new URL(f, location.href).href] = download(f).then(function (b) { return new TextDecoder().decode(b); });
  });
  Promise.all(Object.keys(tables).map(function (k) { return tables[k]; })).then(function () { marks.tables = performance.now(); }, function () {});
  // The wasm compiles while it streams in: the browser then also keeps the compiled
  // code beside its cached copy, so a later start skips the compile. Without
  // streaming (or served as another type) it compiles once all of it is in.
  var streamed = null;
  var wasm = download('mixora.wasm', WebAssembly.compileStreaming ? function (r) {
    streamed = WebAssembly.compileStreaming(r);
    streamed.catch(function () {});
  } : null);
  wasm.then(function () { marks.wasm = performance.now(); }, function () {});
  function compiled() {
    var whole = function () { return wasm.then(function (buf) { return WebAssembly.compile(buf); }); };
    return wasm.then(function () { return streamed ? streamed.catch(whole) : whole(); });
  }

  var seed = params.has('seed') ? (parseInt(params.get('seed'), 10) | 0) : (Date.now() & 0x7fffffff);
  var entry = params.get('entry') || site.entry || '';
  if (entry && !/\/$/.test(entry)) entry += '/';
  if (entry) entry = new URL(entry, location.href).href;
  var readyResolve;
  var ready = new Promise(function (r) { readyResolve = r; });
  var locationDenied = false;

  window.Module = {
    canvas: canvas,
    mixoraConfig: { width: geo.W, height: geo.H, seed: seed, manualClock: params.get('clock') === 'manual' ? 1 : 0,
                    language: LANG, entry: entry, storeUrl: window.MIXORA_STORE_URL || '' },
    mixoraContent: CONTENT,
    mixoraDebug: params.has('debug'),
    mixoraPortraitAngle: portraitAngle,
    // The tables asked for at the start; other files (and a retry) fetched as asked.
    mixoraFile: function (path) {
      var url = new URL(path, new URL(CONTENT, location.href)).href;
      if (tables[url]) return tables[url];
      return fetch(url).then(function (r) { if (!r.ok) throw new Error(r.status); return r.text(); });
    },
    instantiateWasm: function (imports, done) {
      // A benchmark may time the calls from the lab into the page.
      if (window.mixoraWrapImports) window.mixoraWrapImports(imports);
      compiled().then(function (mod) {
        return WebAssembly.instantiate(mod, imports).then(function (inst) { return { instance: inst, module: mod }; });
      }).then(function (r) { marks.started = performance.now(); done(r.instance, r.module); }, function () { failure('wasm'); });
      return {};
    },
    mixoraFailure: function () { failure('table'); },
    mixoraLabSize: function (W, H) { labSize(W, H); },
    mixoraReplayRefused: function (why) {
      // Another format or version is not damage: say which, so nobody hunts for a fault.
      var other = /version|format/.test(why);
      window.mixoraReplayRefusal = why;
      toast(other ? TEXT.other : TEXT.damaged, 'refused');
    },
    mixoraReady: function () {
      marks.ready = performance.now();
      requestAnimationFrame(function () { marks.shown = performance.now(); });
      status.style.display = 'none';
      bar.parentNode.style.display = 'none';
      running = true;
      follow();  // the viewport may have changed while the lab was loading
      wakeLock();
      readyResolve();
    },
    mixoraVivuroTapped: function () {
      if (!entry) toast(TEXT.noentry);
      else if (locationDenied) toast(TEXT.located);
    },
    mixoraLocationDenied: function () {
      locationDenied = true;
      toast(TEXT.located);
    },
    mixoraLocationAllowed: function () { locationDenied = false; },
    print: function (t) { if (params.has('debug')) console.log(t); },
    printErr: function (t) { console.warn(t); },
  };
  if (params.has('motionflip')) Module.mixoraMotionFlip = params.get('motionflip') === '1';

  // ---- hooks ----
  window.mixoraReady = ready;
  window.mixoraLanguage = LANG;
  window.mixoraState = function () { return Module.UTF8ToString(Module._mixora_state()); };
  window.mixoraFrameMs = function () { return Module._mixora_frame_ms(); };
  window.mixoraHeavyScene = function () { Module._mixora_heavy_scene(); };
  window.mixoraDrawnFrames = function () { return JSON.parse(Module.UTF8ToString(Module._mixora_drawn_frames())); };
  window.mixoraLivingLumps = function () { return Module._mixora_living_lumps(); };
  window.mixoraAdvance = function (ms) { Module._mixora_advance(ms); };
  window.mixoraTicks = function () { return Module._mixora_ticks(); };
  window.mixoraProfile = function () { return JSON.parse(Module.UTF8ToString(Module._mixora_profile())); };
  window.mixoraLog = function () { return (Module.mixoraLogLines || []).slice(); };
  window.mixoraGeometry = function () { return geo; };
  // Lab pixels to the page's CSS pixels, for tests that touch what the lab shows.
  window.mixoraToPage = function (x, y) {
    var g = geo, r = g.rot * Math.PI / 180;
    var lx = (x / g.W - 0.5) * g.cssW, ly = (y / g.H - 0.5) * g.cssH;
    return [g.cx + lx * Math.cos(r) - ly * Math.sin(r), g.cy + lx * Math.sin(r) + ly * Math.cos(r)];
  };
  // One of the headless driver's lab commands ("pour H2O 50", "lump Na 2 300 400"), recorded.
  window.mixoraCommand = function (line) { return Module.ccall('mixora_command', 'number', ['string'], [line]) === 1; };
  window.mixoraPour = function (name, ml) { return window.mixoraCommand('pour ' + name + ' ' + ml); };
  // The state at the last recording's stop, and a replay's at its end ("" before).
  window.mixoraRecordedState = function () { return Module.UTF8ToString(Module._mixora_recorded_state()); };
  window.mixoraReplayEndState = function () { return Module.UTF8ToString(Module._mixora_replay_end_state()); };
  window.mixoraLibraryPage = function (n) { Module._mixora_library_page(n); };
  window.mixoraSlowFrames = function (ms) { Module._mixora_slow_frames(ms); };
  window.mixoraFirstSolidPage = function () { return Module._mixora_first_solid_page(); };
  window.mixoraTile = function (cname) {
    var t = Module.UTF8ToString(Module.ccall('mixora_tile', 'number', ['string'], [cname]));
    return t ? JSON.parse(t) : null;
  };
  window.mixoraReplaying = function () { return Module._mixora_replaying() !== 0; };

  // ---- pointer: the first touch point is the finger; the mouse works too ----
  function toApp(cx, cy) {
    var g = geo, r = g.rot * Math.PI / 180;
    var dx = cx - g.cx, dy = cy - g.cy;
    var lx = dx * Math.cos(r) + dy * Math.sin(r), ly = -dx * Math.sin(r) + dy * Math.cos(r);
    return [(lx / g.cssW + 0.5) * g.W, (ly / g.cssH + 0.5) * g.H];
  }
  function pointer(kind, cx, cy, time) {
    if (!Module._mixora_pointer) return;
    var p = toApp(cx, cy);
    if (Module._mixora_pointer_time) Module._mixora_pointer_time(time);
    Module._mixora_pointer(kind, p[0], p[1]);
  }
  var touchId = null;
  function find(list) {
    for (var i = 0; i < list.length; ++i) if (list[i].identifier === touchId) return list[i];
    return null;
  }
  // Touch events are taken on the whole page: with the lab turned or letterboxed, a
  // finger on the bands still belongs to it.
  document.addEventListener('touchstart', function (e) {
    if (e.target.closest && e.target.closest('button')) return;
    e.preventDefault();
    if (touchId !== null) return;
    var t = e.changedTouches[0];
    touchId = t.identifier;
    pointer(0, t.clientX, t.clientY, e.timeStamp);
  }, { passive: false });
  document.addEventListener('touchmove', function (e) {
    e.preventDefault();
    var t = find(e.changedTouches);
    if (t) pointer(1, t.clientX, t.clientY, e.timeStamp);
  }, { passive: false });
  function touchEnd(e) {
    var t = find(e.changedTouches);
    if (!t) return;
    touchId = null;
    pointer(2, t.clientX, t.clientY, e.timeStamp);
  }
  document.addEventListener('touchend', touchEnd);
  document.addEventListener('touchcancel', touchEnd);

  var mouseDown = false;
  canvas.addEventListener('mousedown', function (e) {
    if (e.button !== 0) return;
    mouseDown = true;
    pointer(0, e.clientX, e.clientY, e.timeStamp);
  });
  window.addEventListener('mousemove', function (e) { pointer(1, e.clientX, e.clientY, e.timeStamp); });
  window.addEventListener('mouseup', function (e) {
    if (e.button !== 0 || !mouseDown) return;
    mouseDown = false;
    pointer(2, e.clientX, e.clientY, e.timeStamp);
  });

  // ---- recordings as links: deflate-raw, base64url, in the fragment ----
  function toBase64Url(bytes) {
    var bin = '';
    for (var i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(bin).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('not base64url');
    var bin = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    var out = new Uint8Array(bin.length);
    for (var i = 0; i < bin.length; ++i) out[i] = bin.charCodeAt(i);
    return out;
  }
  function pipe(bytes, stream) {
    return new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer();
  }
  function recordingLink(text) {
    return pipe(new TextEncoder().encode(text), new CompressionStream('deflate-raw')).then(function (buf) {
      return location.href.split('#')[0] + '#rec=' + toBase64Url(new Uint8Array(buf));
    });
  }
  // A recording is a few kilobytes; far more than any could be is not inflated.
  var MAX_RECORDING = 32 << 20;
  // Chat apps and editors may append an invisible character or a space to a link they
  // pass on; base64url never holds one, so such characters are no damage.
  function linkText(hash) {
    var t = hash;
    try { t = decodeURIComponent(hash); } catch (e) { /* stray percent signs: judged below */ }
    return t.replace(/[\s\u00ad\u180e\u200b-\u200f\u2028-\u202e\u2060-\u2064\ufeff]/g, '');
  }
  function linkRecording() {
    var m = /^#rec=(.*)$/.exec(location.hash);
    if (!m) return Promise.resolve('');
    return Promise.resolve().then(function () {
      var reader = new Blob([fromBase64Url(linkText(m[1]))]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
      var parts = [], n = 0;
      var pump = function () {
        return reader.read().then(function (x) {
          if (x.done) return parts;
          n += x.value.length;
          if (n > MAX_RECORDING) { reader.cancel(); throw new Error('too large'); }
          parts.push(x.value);
          return pump();
        });
      };
      return pump();
    }).then(function (parts) {
      var whole = new Uint8Array(parts.reduce(function (n, p) { return n + p.length; }, 0)), at = 0;
      parts.forEach(function (p) { whole.set(p, at); at += p.length; });
      // Not valid text is damage too; the lab's own parser judges the rest.
      return new TextDecoder('utf-8', { fatal: true }).decode(whole) || 'empty';
    }).catch(function (err) {
      // Not even a recording's bytes: handed on so the lab refuses it in the usual way.
      return 'not a recording (' + err.message + ')';
    });
  }
  function recordKey(e) {
    if ((e.key !== 'r' && e.key !== 'R') || e.repeat || e.ctrlKey || e.metaKey || e.altKey) return;
    if (!running || !Module._mixora_record_toggle || Module._mixora_replaying()) return;
    e.preventDefault();
    toggleRecord();
  }
  // The settings page's record button, on a phone, does the same as the key.
  Module.mixoraRecordButton = function () {
    if (!running || !Module._mixora_record_toggle || Module._mixora_replaying()) return;
    // Out of the lab's own call, so the lab is not re-entered from inside its tick.
    setTimeout(toggleRecord, 0);
  };
  function toggleRecord() {
    var text = Module.UTF8ToString(Module._mixora_record_toggle());
    if (Module._mixora_recording()) {
      // On a phone the settings page's button stops it; with a keyboard, R too.
      toast(coarse ? TEXT.recordingTouch : TEXT.recording, 'recording');
      return;
    }
    if (!text) return;
    window.mixoraLastRecordingState = window.mixoraRecordedState();
    recordingLink(text).then(function (link) {
      var size = (link.length / 1024).toFixed(1) + ' KB';
      // Told once the link is where the message says.
      var done = function (message) {
        toast(message.replace('{size}', size), 'recorded');
        window.mixoraLastRecording = text;
        window.mixoraLastRecordingLink = link;
      };
      var copied = navigator.clipboard && navigator.clipboard.writeText ? navigator.clipboard.writeText(link) : Promise.reject();
      copied.then(function () { done(TEXT.copied); }, function () {
        // No clipboard here: the address bar holds the link, and the device may share it.
        history.replaceState(null, '', link);
        done(TEXT.linked);
        if (navigator.share) navigator.share({ title: 'Mixora', url: link }).catch(function () {});
      });
    });
  }
  window.addEventListener('keydown', recordKey);

  // ---- keys stand in for the accelerometer while the device sends no motion ----
  var keys = { ArrowLeft: 1, ArrowRight: 2, ArrowUp: 3, ArrowDown: 4, ' ': 5, t: 6, T: 6 };
  function key(down) {
    return function (e) {
      var k = keys[e.key];
      if (!k || !Module._mixora_key) return;
      e.preventDefault();
      if (k === 6 && e.repeat) return;
      Module._mixora_key(k, down ? 1 : 0);
    };
  }
  window.addEventListener('keydown', key(true));
  window.addEventListener('keyup', key(false));

  // ---- the screen stays on while the lab runs ----
  var lock = null;
  function wakeLock() {
    if (lock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    lock = 'asking';
    navigator.wakeLock.request('screen').then(function (l) {
      lock = l;
      if (l && l.addEventListener) l.addEventListener('release', function () { lock = null; });
    }, function () { lock = null; });
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible' && running) wakeLock();
  });

  // ---- what needs a gesture: browsers count a touch on touchend ----
  var askedMotion = false, askingScreen = false;
  function gesture(e) {
    if (Module.mixoraUnlockAudio) Module.mixoraUnlockAudio();
    if (running) wakeLock();
    var touch = e.type === 'touchend';
    if (touch && !askedMotion && window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === 'function') {
      askedMotion = true;
      DeviceMotionEvent.requestPermission().catch(function () {});
    }
    // Full screen on a tap whenever the page is not (the user may have left it).
    if (touch && !askingScreen && !document.fullscreenElement && !document.webkitFullscreenElement && !failed) {
      var el = document.documentElement;
      var req = el.requestFullscreen || el.webkitRequestFullscreen;
      if (!req) return;
      askingScreen = true;
      try {
        var p = req.call(el, { navigationUI: 'hide' });
        if (p && p.then) {
          p.then(function () {
            askingScreen = false;
            if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
          }, function () { askingScreen = false; });
        } else {
          askingScreen = false;
        }
      } catch (err) { askingScreen = false; }
    }
  }
  window.addEventListener('touchend', gesture, true);
  window.addEventListener('mouseup', gesture, true);
  window.addEventListener('keydown', gesture, true);

  // ---- offline after the first visit ----
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol) && !params.has('nosw')) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (err) { console.warn('offline cache: ' + err); });
    });
  }

  // A link's recording is inflated before the lab starts, which plays it.
  linkRecording().then(function (text) {
    if (text) Module.mixoraConfig.replay = text;
    var s = document.createElement('script');
    s.src = 'mixora.js';
    s.onerror = function () { failure('wasm'); };
    document.body.appendChild(s);
  });
})();
