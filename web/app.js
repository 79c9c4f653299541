// The page around the lab: sizes the canvas in device pixels, feeds touch, mouse
// and keys in, asks for what needs a user gesture on the first tap (sound, motion
// permission, full screen), registers the offline worker and exposes small hooks
// for tests and benchmarks.
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var canvas = document.getElementById('lab');
  var status = document.getElementById('status');

  // The lab is a portrait vessel: on a wide window it takes a phone-shaped column.
  var dpr = window.devicePixelRatio || 1;
  var cssW = window.innerWidth, cssH = window.innerHeight;
  if (cssW > cssH * 0.75) cssW = Math.round(cssH * 9 / 16);
  var W = Math.max(1, Math.round(cssW * dpr)), H = Math.max(1, Math.round(cssH * dpr));
  var size = /^(\d+)x(\d+)$/.exec(params.get('size') || '');
  if (size) { W = +size[1]; H = +size[2]; }

  function fit() {
    var vw = window.innerWidth, vh = window.innerHeight;
    var s = Math.min(vw / W, vh / H);
    var w = W * s, h = H * s;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.round((vw - w) / 2) + 'px';
    canvas.style.top = Math.round((vh - h) / 2) + 'px';
  }
  fit();
  window.addEventListener('resize', fit);

  var seed = params.has('seed') ? (parseInt(params.get('seed'), 10) | 0) : (Date.now() & 0x7fffffff);
  var readyResolve;
  var ready = new Promise(function (r) { readyResolve = r; });

  window.Module = {
    canvas: canvas,
    mixoraConfig: { width: W, height: H, seed: seed, manualClock: params.get('clock') === 'manual' ? 1 : 0,
                   storeUrl: window.MIXORA_STORE_URL || '' },
    mixoraContent: 'content/app/',
    mixoraReady: function () {
      status.style.display = 'none';
      readyResolve();
    },
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
  };
  if (params.has('motionflip')) Module.mixoraMotionFlip = params.get('motionflip') === '1';

  // ---- hooks ----
  window.mixoraReady = ready;
  window.mixoraState = function () { return Module.UTF8ToString(Module._mixora_state()); };
  window.mixoraFrameMs = function () { return Module._mixora_frame_ms(); };
  window.mixoraHeavyScene = function () { Module._mixora_heavy_scene(); };
  window.mixoraAdvance = function (ms) { Module._mixora_advance(ms); };
  window.mixoraTicks = function () { return Module._mixora_ticks(); };
  window.mixoraProfile = function () { return JSON.parse(Module.UTF8ToString(Module._mixora_profile())); };

  // ---- pointer: the first touch point is the finger; the mouse works too ----
  function toApp(cx, cy) {
    var r = canvas.getBoundingClientRect();
    return [(cx - r.left) * W / r.width, (cy - r.top) * H / r.height];
  }
  function pointer(kind, cx, cy) {
    if (!Module._mixora_pointer) return;
    var p = toApp(cx, cy);
    Module._mixora_pointer(kind, p[0], p[1]);
  }
  var touchId = null;
  function find(list) {
    for (var i = 0; i < list.length; ++i) if (list[i].identifier === touchId) return list[i];
    return null;
  }
  canvas.addEventListener('touchstart', function (e) {
    e.preventDefault();
    if (touchId !== null) return;
    var t = e.changedTouches[0];
    touchId = t.identifier;
    pointer(0, t.clientX, t.clientY);
  }, { passive: false });
  canvas.addEventListener('touchmove', function (e) {
    e.preventDefault();
    var t = find(e.changedTouches);
    if (t) pointer(1, t.clientX, t.clientY);
  }, { passive: false });
  function touchEnd(e) {
    var t = find(e.changedTouches);
    if (!t) return;
    touchId = null;
    pointer(2, t.clientX, t.clientY);
  }
  canvas.addEventListener('touchend', touchEnd);
  canvas.addEventListener('touchcancel', touchEnd);

  var mouseDown = false;
  canvas.addEventListener('mousedown', function (e) {
    if (e.button !== 0) return;
    mouseDown = true;
    pointer(0, e.clientX, e.clientY);
  });
  window.addEventListener('mousemove', function (e) { pointer(1, e.clientX, e.clientY); });
  window.addEventListener('mouseup', function (e) {
    if (e.button !== 0 || !mouseDown) return;
    mouseDown = false;
    pointer(2, e.clientX, e.clientY);
  });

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

  // ---- what needs a gesture: browsers count a touch on touchend ----
  var askedMotion = false, askedScreen = false;
  function gesture(e) {
    if (Module.mixoraUnlockAudio) Module.mixoraUnlockAudio();
    var touch = e.type === 'touchend';
    if (touch && !askedMotion && window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === 'function') {
      askedMotion = true;
      DeviceMotionEvent.requestPermission().catch(function () {});
    }
    if (touch && !askedScreen) {
      askedScreen = true;
      var el = document.documentElement;
      var req = el.requestFullscreen || el.webkitRequestFullscreen;
      if (req && !document.fullscreenElement) {
        try {
          var p = req.call(el, { navigationUI: 'hide' });
          if (p && p.then) {
            p.then(function () {
              if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
            }, function () {});
          }
        } catch (err) { /* not offered here */ }
      }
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

  var s = document.createElement('script');
  s.src = 'mixora.js';
  s.onerror = function () { status.textContent = 'Mixora could not load.'; };
  document.body.appendChild(s);
})();
