"use strict";
// The page around the client: the canvas, fullscreen on the first tap, and the automation
// channel window.okeyAutomation(line), which answers with a promise of the command's JSON reply.
(function () {
  const canvas = document.getElementById("canvas");
  // The replies come on the program's standard output, one JSON line per command, in order.
  const waiting = [];
  let started;
  const running = new Promise((resolve) => { started = resolve; });

  window.Module = {
    canvas: canvas,
    print: function (line) {
      if (waiting.length > 0 && line.startsWith("{")) {
        const settle = waiting.shift();
        try {
          settle.resolve(JSON.parse(line));
        } catch (e) {
          settle.reject(e);
        }
        return;
      }
      console.log(line);
    },
    printErr: function (line) { console.warn(line); },
    onRuntimeInitialized: function () {
      started();
      // SDL sizes a resizable window to the page when the page resizes: once now, for its size.
      setTimeout(function () { window.dispatchEvent(new Event("resize")); }, 0);
    },
  };

  window.okeyAutomation = function (line) {
    return running.then(function () {
      return new Promise(function (resolve, reject) {
        waiting.push({ resolve: resolve, reject: reject });
        Module.ccall("okey_automation_submit", null, ["string"], [String(line)]);
      });
    });
  };

  // Fullscreen (and landscape where the browser allows locking it) needs a gesture: the first tap.
  function goFullscreen() {
    const page = document.documentElement;
    if (document.fullscreenElement || !page.requestFullscreen) return;
    page.requestFullscreen({ navigationUI: "hide" }).then(function () {
      if (screen.orientation && screen.orientation.lock)
        return screen.orientation.lock("landscape");
    }).catch(function () {});
  }
  document.addEventListener("touchend", goFullscreen, { once: true });

  // No page gesture under a finger: no scroll, no pinch zoom, no double-tap zoom, no menu.
  for (const type of ["touchstart", "touchmove"]) {
    document.addEventListener(type, function (e) { if (e.cancelable) e.preventDefault(); },
      { passive: false });
  }
  document.addEventListener("gesturestart", function (e) { e.preventDefault(); });
  document.addEventListener("contextmenu", function (e) { e.preventDefault(); });
})();
