"use strict";
// The page around the client: the canvas, fullscreen on the first tap, and the automation
// channel window.okeyAutomation(line), which answers with a promise of the command's JSON reply.
(function () {
  const canvas = document.getElementById("canvas");
  // The replies come on the program's standard output, one JSON line per command, in order.
  const waiting = [];
  let started;
  let runtimeReady = false;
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
      runtimeReady = true;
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

  // The game's text fields on a phone: a canvas cannot bring up the phone's keyboard, a focused
  // input can. While a field of the game has the focus (the program calls show), this
  // off-screen input has the page's; what is committed in it goes to the program as typed text,
  // and deleting past its start as Backspace. It always holds `kept`, so that a phone's Backspace
  // has something to delete even when the field's own text was typed before.
  const entry = document.getElementById("entry");
  const kept = "  ";
  let composing = false;
  function resetEntry() {
    entry.value = kept;
    entry.setSelectionRange(kept.length, kept.length);
  }
  function flushEntry() {
    if (composing) return;
    const now = entry.value;
    let same = 0;
    while (same < kept.length && same < now.length && now[same] === kept[same]) ++same;
    for (let i = same; i < kept.length; ++i) Module._okey_text_entry_key(0);
    const typed = now.slice(same);
    if (typed !== "") Module.ccall("okey_text_entry_typed", null, ["string"], [typed]);
    resetEntry();
  }
  entry.addEventListener("compositionstart", function () { composing = true; });
  entry.addEventListener("compositionend", function () { composing = false; flushEntry(); });
  entry.addEventListener("input", function (e) { if (!e.isComposing) flushEntry(); });
  // Keys typed here are the entry's: SDL, listening on the window, would take them a second time
  // (and stop the entry from seeing Backspace). Keys that edit nothing in it (arrows, Escape,
  // Tab) still reach SDL.
  function ownKey(e) {
    return e.key === "Enter" || e.key === "Backspace" || e.key === "Process" ||
      e.key === "Unidentified" || e.key.length === 1 || e.isComposing;
  }
  entry.addEventListener("keydown", function (e) {
    if (!ownKey(e)) return;
    e.stopPropagation();
    if (e.key === "Enter" && !e.isComposing) {
      e.preventDefault();
      composing = false;
      flushEntry();
      Module._okey_text_entry_key(1);
    }
  });
  for (const type of ["keypress", "keyup"])
    entry.addEventListener(type, function (e) { if (ownKey(e)) e.stopPropagation(); });
  window.okeyTextEntry = {
    show: function (shown) {
      if (shown) {
        if (document.activeElement !== entry) {
          resetEntry();
          entry.focus({ preventScroll: true });
        }
      } else if (document.activeElement === entry) {
        entry.blur();
      }
    },
  };
  // A phone opens its keyboard for a focus given while a tap is being handled, not later: the
  // program runs the tap's step now, while this handler runs, rather than at its next timer.
  // On the document, so that SDL's own handler on the canvas has queued the tap first.
  document.addEventListener("touchend", function () {
    if (runtimeReady) Module._okey_step_in_gesture();
  });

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
