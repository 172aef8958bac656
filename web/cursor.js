// The text cursor's blink: a quarter second on, a quarter second off, as the window
// blinks it. The cursor is a canvas of its own over the picture, one pixel stretched
// to the cursor's rectangle. Where the browser can, the page hands that canvas to this
// script running as a worker, so the blink draws there and the page's own script and
// its frames are left alone; elsewhere the page runs the same blinker itself.
'use strict';

// A blinker drawing on `context` (a 1x1 canvas): show(colour) starts the blink in that
// colour (or changes its colour), show(null) hides the cursor and stops the timer.
function cursorBlinker(context) {
  const BLINK_MS = 250;
  let colour = null;
  let on = false;
  let timer = null;
  function draw() {
    context.clearRect(0, 0, 1, 1);
    if (on && colour) {
      context.fillStyle = colour;
      context.fillRect(0, 0, 1, 1);
    }
  }
  return function show(wanted) {
    if (wanted === colour) return;
    colour = wanted;
    if (!colour) {
      clearInterval(timer);
      timer = null;
      on = false;
    } else if (!timer) {
      on = true;
      timer = setInterval(function () {
        on = !on;
        draw();
      }, BLINK_MS);
    }
    draw();
  };
}

if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  let show = null;
  self.onmessage = function (e) {
    if (e.data.canvas) show = cursorBlinker(e.data.canvas.getContext('2d'));
    else if (show) show(e.data.colour);
  };
}
