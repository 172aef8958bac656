// The page: the list of games, and the host that a running program's module talks to
// (Module.gamepackHost, reached from shared/console/web/web_library.js): the canvas
// the picture is drawn on, the queue of key, modifier, pointer, resize and close
// events, the waits that give the browser its turn, and the voice through Web Audio.
// Over the game, a bar of controls: leave the game, the pack's menu, the game's saves
// as files, fullscreen. A game in play is kept as the page goes away, and the list
// offers to continue it. The page's files are kept by a service worker (service-worker.js), so
// that after the first visit the pack opens and plays without the server.
'use strict';

(function () {
  const PICTURE_W = 640;
  const PICTURE_H = 350;
  const SAMPLE_RATE = 44100;
  // The voice is scheduled this far after the moment it was handed over, so that
  // the pieces that follow join on in time.
  const AUDIO_LEAD_S = 0.06;

  // The event kinds and modifier bits of web_front_end.cpp.
  const KEY_DOWN = 1, MODIFIERS = 2, POINTER = 3, RESIZE = 4, CLOSE = 5;
  const MOD_LEFT_SHIFT = 1, MOD_RIGHT_SHIFT = 2, MOD_CTRL = 4, MOD_ALT = 8, MOD_CAPS = 16,
    MOD_NUM = 32, MOD_SCROLL = 64, MOD_ALT_GRAPH = 128;

  const list = document.getElementById('list');
  const gameSection = document.getElementById('game');
  const canvas = document.getElementById('screen');
  const bar = document.getElementById('bar');
  const leave = document.getElementById('leave');
  const fullscreen = document.getElementById('fullscreen');
  const playing = document.getElementById('playing');
  const message = document.getElementById('message');
  const menuButton = document.getElementById('menu');
  const savesButton = document.getElementById('saves');
  const savesPanel = document.getElementById('saves-panel');
  const openButton = document.getElementById('open');
  const openFile = document.getElementById('open-file');
  const context = canvas.getContext('2d');

  // The 640x350 picture, and the picture enlarged by whole factors (nearest pixel)
  // that is then filtered to the 4:3 area, as the window does.
  const picture = document.createElement('canvas');
  picture.width = PICTURE_W;
  picture.height = PICTURE_H;
  const pictureContext = picture.getContext('2d');
  const pictureData = pictureContext.createImageData(PICTURE_W, PICTURE_H);
  const scaled = document.createElement('canvas');
  const scaledContext = scaled.getContext('2d');
  let scaledValid = false;
  let drawnPlace = '';  // where the picture was drawn on the canvas last
  // The text cursor (web/cursor.js): the program says where it is and in what colour,
  // and the blink goes on by itself, in a worker where the browser allows.
  const cursor = document.getElementById('cursor');
  const showCursor = (function () {
    if (cursor.transferControlToOffscreen && window.Worker) {
      try {
        const worker = new Worker('cursor.js');
        const offscreen = cursor.transferControlToOffscreen();
        worker.postMessage({canvas: offscreen}, [offscreen]);
        return (colour) => worker.postMessage({colour: colour});
      } catch (e) {
        // the page blinks it itself
      }
    }
    return cursorBlinker(cursor.getContext('2d'));
  })();

  // What the page shows of its state, for a person and for the tests.
  const state = {
    game: null,         // the program running, or null on the list
    frames: 0,          // frames drawn since the program started
    firstFrameMs: null, // from the start of the program to its first picture
    firstFrameAtMs: null, // from the opening of the page to its first picture
    storageRead: false, // the program's storage is read in (it goes on after its first picture)
    exitStatus: null,   // how the last program ended
    resumed: 0,         // saves loaded whose game went on live, since the program started
    saved: [],          // score files written out to the browser's storage
    errors: [],
    audio: [],          // with ?capture: the voice's pieces as handed to Web Audio
    pieces: 0,          // pieces of the voice handed to the audio output so far
    area: null,         // where the 4:3 area lies on the canvas: x, y, width, height
  };
  window.gamepackPage = state;
  const capture = new URLSearchParams(location.search).has('capture');

  let events = [];
  let waking = null;  // the wait in progress: [timer, wake-up]
  let heldShift = 0;  // which Shift keys are down (left, right)
  let audio = null;
  let audioEnd = 0;   // the audio time at which the last piece handed on ends
  let audioSample = 0;  // the machine's sample there
  let audioRest = null; // the timer that lets the audio output rest
  let startedMs = 0;
  let running = null; // the module of the program running
  let newBuild = false; // the service worker took a new build during a game
  let lastComplaint = ''; // the program's last line on its error output
  let afterGame = null;   // what starts once the program running has ended

  function wakeNow() {
    if (!waking) return;
    const [timer, wakeUp] = waking;
    waking = null;
    clearTimeout(timer);
    wakeUp();
  }

  function push(kind, numbers, code) {
    if (!state.game) return;
    events.push({kind: kind, numbers: numbers, code: code || ''});
    wakeNow();
  }

  function modifiers(e) {
    let m = heldShift;
    if (e.shiftKey && !m) m = MOD_LEFT_SHIFT;
    if (!e.shiftKey) m = 0;
    if (e.ctrlKey) m |= MOD_CTRL;
    if (e.altKey) m |= MOD_ALT;
    const has = (name) => e.getModifierState && e.getModifierState(name);
    if (has('CapsLock')) m |= MOD_CAPS;
    if (has('NumLock')) m |= MOD_NUM;
    if (has('ScrollLock')) m |= MOD_SCROLL;
    if (has('AltGraph')) m |= MOD_ALT_GRAPH;
    return m;
  }

  function trackShift(e, down) {
    const bit = e.code === 'ShiftLeft' ? MOD_LEFT_SHIFT : e.code === 'ShiftRight' ? MOD_RIGHT_SHIFT : 0;
    if (down) heldShift |= bit; else heldShift &= ~bit;
    if (!e.shiftKey) heldShift = 0;
  }

  window.addEventListener('keydown', function (e) {
    // Keys given to the bar's buttons (and the panel of saves) are theirs.
    if (!state.game || bar.contains(e.target) || savesPanel.contains(e.target)) return;
    if (audio && audio.state === 'suspended') audio.resume();
    trackShift(e, true);
    // The character the key brings in the player's layout; none for a named key.
    const chars = Array.from(e.key);
    const character = chars.length === 1 ? chars[0].codePointAt(0) : 0;
    push(KEY_DOWN, [character, modifiers(e), 0, 0], e.code);
    // The keys are the game's: none of them scrolls, moves focus or opens anything.
    e.preventDefault();
  });
  window.addEventListener('keyup', function (e) {
    if (!state.game || bar.contains(e.target) || savesPanel.contains(e.target)) return;
    trackShift(e, false);
    push(MODIFIERS, [modifiers(e), 0, 0, 0]);
    e.preventDefault();
  });
  window.addEventListener('blur', function () {
    heldShift = 0;
    push(MODIFIERS, [0, 0, 0, 0]);
  });

  function pointer(e) {
    const ratio = window.devicePixelRatio || 1;
    const rect = canvas.getBoundingClientRect();
    push(POINTER, [Math.round((e.clientX - rect.left) * ratio), Math.round((e.clientY - rect.top) * ratio),
      e.buttons & 7, 0]);
  }
  for (const name of ['mousemove', 'mousedown', 'mouseup']) canvas.addEventListener(name, pointer);
  canvas.addEventListener('mousedown', function () {
    if (!savesPanel.hidden) showSaves(false);
    canvas.focus();
    if (audio && audio.state === 'suspended') audio.resume();
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    push(RESIZE, [w, h, 0, 0]);
  }
  new ResizeObserver(fitCanvas).observe(canvas);

  leave.addEventListener('click', () => push(CLOSE, [0, 0, 0, 0]));
  // The pack's menu, as F11 opens it.
  menuButton.addEventListener('click', function () {
    push(KEY_DOWN, [0, 0, 0, 0], 'F11');
    canvas.focus();
  });

  // ---- saves as files: the same files as the window's saves/ folder holds
  // A program's saves in its module's file system (its browser storage mounted there).
  const savesDir = (name) => '/scores/' + name + '/gamepack/saves/';
  const autoSlot = (name) => savesDir(name) + name + '-auto.sav';
  const KEPT = 'gamepack-kept:';  // a file kept as the page went away (web_library.js)

  // A save's own line `key VALUE` among its first lines.
  function saveLine(bytes, key) {
    const head = new TextDecoder('latin1').decode(bytes.subarray(0, 256));
    const m = head.match(new RegExp('^' + key + ' (.*)$', 'm'));
    return m ? m[1] : null;
  }

  function download(bytes, fileName) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // The panel of the bar: a button for each slot of the game that holds a save, which
  // downloads it, and one that opens a save file.
  function showSaves(open) {
    savesPanel.hidden = !open;
    savesButton.setAttribute('aria-expanded', open ? 'true' : 'false');
    if (!open) {
      canvas.focus();
      return;
    }
    savesPanel.textContent = '';
    const name = state.game;
    const slots = [];
    for (let slot = 1; slot <= 9; slot++) slots.push(String(slot));
    slots.push('auto');
    for (const slot of slots) {
      let bytes = null;
      try {
        bytes = running && running.FS.readFile(savesDir(name) + name + '-' + slot + '.sav');
      } catch (e) {
        continue;  // an empty slot
      }
      if (!bytes) continue;
      const button = document.createElement('button');
      button.dataset.slot = slot;
      button.textContent = 'Download ' + (slot === 'auto' ? 'the last game' : 'slot ' + slot) + ' (' +
        (saveLine(bytes, 'saved') || 'damaged') + ')';
      button.addEventListener('click', () => download(bytes, name + '-' + slot + '.sav'));
      savesPanel.appendChild(button);
    }
    if (!savesPanel.firstChild) savesPanel.appendChild(document.createTextNode('No saves yet: F11, then S.'));
    const opener = document.createElement('button');
    opener.textContent = 'Open a save file\u2026';
    opener.addEventListener('click', () => openFile.click());
    savesPanel.appendChild(opener);
  }
  savesButton.addEventListener('click', () => showSaves(savesPanel.hidden));

  // A save file opened goes on in the program it names: the game in play is closed
  // first (and kept, as leaving it keeps it). A save the program cannot load (of
  // another version, damaged) is refused with its one line.
  openButton.addEventListener('click', () => openFile.click());
  openFile.addEventListener('change', function () {
    const file = openFile.files[0];
    openFile.value = '';
    if (!file) return;
    showSaves(false);
    file.arrayBuffer().then(function (buffer) {
      const bytes = new Uint8Array(buffer);
      const program = saveLine(bytes, 'program');
      const name = document.querySelector('#games button[data-game="' + program + '"]') ? program : state.game;
      if (!name) {
        report(file.name + ' is not a save of the pack\'s games.');
        return;
      }
      if (!state.game) {
        start(name, bytes);
        return;
      }
      afterGame = () => start(name, bytes);
      push(CLOSE, [0, 0, 0, 0]);
    });
  });

  // The game in play as the list offers to continue it: the save kept as the page went
  // away, else the automatic slot in the browser's storage (IndexedDB, as the module's
  // file system keeps it: a database for each program's folder); null for none.
  function lastGame(name) {
    let kept = null;
    try {
      kept = localStorage.getItem(KEPT + autoSlot(name));
    } catch (e) {
      // no localStorage
    }
    if (kept !== null) {
      if (kept[0] !== '+') return Promise.resolve(null);
      const bytes = new Uint8Array(kept.length - 1);
      for (let i = 1; i < kept.length; i++) bytes[i - 1] = kept.charCodeAt(i);
      return Promise.resolve(bytes);
    }
    return new Promise(function (resolve) {
      if (!window.indexedDB) return resolve(null);
      const request = indexedDB.open('/scores/' + name);
      // A database not there is not made here.
      request.onupgradeneeded = () => request.transaction.abort();
      request.onerror = () => resolve(null);
      request.onsuccess = function () {
        const db = request.result;
        try {
          const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(autoSlot(name));
          get.onsuccess = function () {
            db.close();
            const entry = get.result;
            resolve(entry && entry.contents ? new Uint8Array(entry.contents) : null);
          };
          get.onerror = function () {
            db.close();
            resolve(null);
          };
        } catch (e) {
          db.close();
          resolve(null);
        }
      };
    });
  }

  // Beside each game whose last game waits, a Continue button that goes on with it.
  function offerLastGames() {
    for (const item of document.querySelectorAll('#games li')) {
      const name = item.querySelector('button[data-game]').dataset.game;
      lastGame(name).then(function (bytes) {
        let button = item.querySelector('.continue');
        if (!bytes || state.game) {
          if (button) button.remove();
          return;
        }
        if (!button) {
          button = document.createElement('button');
          button.className = 'continue';
          button.dataset.continues = name;
          item.appendChild(button);
        }
        button.textContent = 'Continue your last game (' + (saveLine(bytes, 'saved') || '') + ')';
        button.onclick = () => start(name, bytes);
      });
    }
  }

  // The page goes away (closed, reloaded, left for another) or out of sight: the game
  // in play is kept at once, as closing the window keeps it.
  function keepGame() {
    if (running && state.game && running._gamepack_web_leaving) running._gamepack_web_leaving();
  }
  window.addEventListener('pagehide', keepGame);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') keepGame();
  });

  // Fullscreen: the game and its bar fill the screen. Esc stays the game's key where
  // the browser lets the page have it (Keyboard Lock); the button leaves fullscreen.
  function showFullscreen() {
    const on = document.fullscreenElement === gameSection;
    fullscreen.textContent = on ? 'Leave fullscreen' : 'Fullscreen';
    fullscreen.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
  fullscreen.addEventListener('click', function () {
    const keyboard = navigator.keyboard;
    if (document.fullscreenElement) {
      if (keyboard && keyboard.unlock) keyboard.unlock();
      document.exitFullscreen().catch(() => {});
    } else if (gameSection.requestFullscreen) {
      gameSection.requestFullscreen().then(function () {
        if (keyboard && keyboard.lock) return keyboard.lock(['Escape']);
      }).catch(() => {});
    }
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', showFullscreen);
  if (!document.fullscreenEnabled) fullscreen.hidden = true;

  // frame: the canvas size the program placed the picture for, the 4:3 area (x, y,
  // width, height), the whole-number enlargement, and the text cursor (x, y, width,
  // height, colour 0xRRGGBB; width 0 when it does not show).
  function present(pixels, frame) {
    if (pixels) {
      pictureData.data.set(pixels);
      pictureContext.putImageData(pictureData, 0, 0);
      scaledValid = false;
    }
    const [, , x, y, w, h, sx, sy, cx, cy, cw, ch, colour] = frame;
    if (scaled.width !== PICTURE_W * sx || scaled.height !== PICTURE_H * sy) {
      scaled.width = PICTURE_W * sx;
      scaled.height = PICTURE_H * sy;
      scaledValid = false;
    }
    // The canvas is drawn again only when the picture or its place changed: the
    // cursor's blink alone moves nothing but the cursor, a block of its own above it.
    const place = [x, y, w, h, canvas.width, canvas.height].join();
    if (!scaledValid || place !== drawnPlace) {
      if (!scaledValid) {
        scaledContext.imageSmoothingEnabled = false;
        scaledContext.drawImage(picture, 0, 0, scaled.width, scaled.height);
        scaledValid = true;
      }
      state.area = [x, y, w, h];
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.imageSmoothingEnabled = scaled.width !== w || scaled.height !== h;
      context.imageSmoothingQuality = 'high';
      context.drawImage(scaled, x, y, w, h);
      drawnPlace = place;
    }
    if (cw > 0) {
      const ratio = canvas.width / Math.max(1, canvas.clientWidth);
      const style = cursor.style;
      style.left = (cx / ratio) + 'px';
      style.top = (cy / ratio) + 'px';
      style.width = (cw / ratio) + 'px';
      style.height = (ch / ratio) + 'px';
      cursor.hidden = false;
      showCursor('#' + colour.toString(16).padStart(6, '0'));
    } else {
      cursor.hidden = true;
      showCursor(null);
    }
    if (state.frames === 0) {
      state.firstFrameMs = performance.now() - startedMs;
      if (state.firstFrameAtMs === null) {
        state.firstFrameAtMs = performance.now();
        performance.mark('gamepack-first-picture');
      }
      // The bar's words follow the first picture of a page opened on a program.
      document.documentElement.classList.remove('opening');
      // The audio output takes a moment to open: once the first picture shows. The
      // click that started the game lets it sound; a game opened by its address
      // sounds from the first key or click.
      setTimeout(startAudio, 0);
    }
    state.frames++;
  }

  function startAudio() {
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        audio = new Context({sampleRate: SAMPLE_RATE});
      } catch (e) {
        audio = new Context();
      }
    }
    if (audio.state === 'suspended') audio.resume();
    // Until the voice first sounds.
    clearTimeout(audioRest);
    audioRest = setTimeout(restAudio, 1000);
  }

  // Plays `samples` of the voice, the first of them machine sample `first`, while the
  // machine is at sample `now`. A piece that follows on from the last one is joined
  // to it; after silence (or when the output fell behind) the voice is placed anew,
  // a short lead after now.
  function play(samples, first, now, afterGap) {
    const floats = new Float32Array(samples.length);
    for (let i = 0; i < samples.length; i++) floats[i] = samples[i] / 32768;
    state.pieces++;
    if (capture) state.audio.push({first: first, samples: Array.from(samples)});
    if (!audio) return;
    if (audio.state === 'suspended') audio.resume();
    let when;
    const t = audio.currentTime;
    if (!afterGap && first === audioSample && audioEnd >= t) {
      when = audioEnd;
    } else {
      when = t + AUDIO_LEAD_S + (first - now) / SAMPLE_RATE;
      if (when < t) when = t;
    }
    const buffer = audio.createBuffer(1, floats.length, SAMPLE_RATE);
    buffer.copyToChannel(floats, 0);
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.start(when);
    audioEnd = when + floats.length / SAMPLE_RATE;
    audioSample = first + floats.length;
    // An audio output left running costs the browser CPU while nothing sounds: it
    // rests once the voice falls silent, and plays again with the next piece.
    clearTimeout(audioRest);
    audioRest = setTimeout(restAudio, (audioEnd - t) * 1000 + 500);
  }

  function restAudio() {
    if (audio && audio.state === 'running' && audio.currentTime >= audioEnd) audio.suspend();
  }

  const host = {
    // Gives the browser its turn for up to `ms` milliseconds, or until an event.
    wait: function (ms, wakeUp) {
      if (events.length) {
        wakeUp();
        return;
      }
      waking = [setTimeout(function () {
        waking = null;
        wakeUp();
      }, ms), wakeUp];
    },
    nextEvent: () => events.shift() || null,
    present: present,
    pointer: function (shown) {
      canvas.classList.toggle('no-pointer', !shown);
    },
    play: play,
    exited: function (status) {
      state.exitStatus = status;
      // A program that could not start (a save it cannot load) says why in one line.
      if (status === 1 && lastComplaint) report(lastComplaint);
      // After the program's last turn, not inside it.
      Promise.resolve().then(showList);
    },
    saved: function (path) {
      state.saved.push(path);
    },
    storageRead: function () {
      state.storageRead = true;
    },
    resumed: function () {
      state.resumed++;
    },
    storageFailed: function (error) {
      report('The browser\'s storage could not be opened: scores are not kept. (' + error + ')');
    },
  };

  function report(text) {
    state.errors.push(text);
    message.textContent = text;
  }

  function showList() {
    state.game = null;
    running = null;
    events = [];
    showSaves(false);
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    gameSection.hidden = true;
    list.hidden = false;
    document.documentElement.classList.remove('opening');
    if (location.hash) history.replaceState(null, '', location.pathname + location.search);
    if (newBuild) {
      location.reload();
      return;
    }
    const first = document.querySelector('#games button');
    if (first) first.focus();
    const next = afterGame;
    afterGame = null;
    if (next) next();
    else offerLastGames();
  }

  // Starts the program `name` in place, from the save `save` (its bytes) when given: the
  // list gives way to its canvas, and when the program ends the list comes back.
  function start(name, save) {
    if (state.game) return;
    startedMs = performance.now();
    const files = gamepackFetch(name);
    audioEnd = 0;
    audioSample = 0;
    state.game = name;
    state.frames = 0;
    state.firstFrameMs = null;
    state.storageRead = false;
    state.exitStatus = null;
    state.resumed = 0;
    state.audio = [];
    lastComplaint = '';
    message.textContent = '';
    for (const button of document.querySelectorAll('.continue')) button.remove();
    const button = document.querySelector('#games button[data-game="' + name + '"]');
    const keys = button && button.parentNode.querySelector('.keys');
    playing.textContent = (button ? button.querySelector('.name').textContent : name) +
      (keys ? ' \u2014 ' + keys.textContent : '');
    list.hidden = true;
    gameSection.hidden = false;
    events = [];
    fitCanvas();
    canvas.focus();
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    drawnPlace = '';
    cursor.hidden = true;
    showCursor(null);
    files.script.then(function () {
      return window['gamepack_' + name]({
        canvas: canvas,
        gamepackHost: host,
        // The module as index.html's gamepackFetch compiled it.
        instantiateWasm: function (imports, receive) {
          files.module.then((module) => WebAssembly.instantiate(module, imports).then((instance) => {
            performance.mark('gamepack-instantiated');
            receive(instance, module);
          })).catch(function (error) {
            report('Cannot start ' + name + ': ' + error);
            showList();
          });
          return {};
        },
        arguments: [],
        // A save goes on as GAMEPACK_LOAD loads it, in every front end.
        preRun: [function (module) {
          if (!save) return;
          module.FS.writeFile('/start.sav', save);
          module.ENV.GAMEPACK_LOAD = '/start.sav';
        }],
        print: (text) => console.log(text),
        printErr: function (text) {
          lastComplaint = text;
          console.warn(text);
        },
        onAbort: function (what) {
          report(name + ' stopped: ' + what);
          showList();
        },
      });
    }).then(function (module) {
      running = module;
      window.gamepackModule = module;  // its file system, for a look from outside
    }).catch(function (error) {
      report('Cannot start ' + name + ': ' + error);
      showList();
    });
  }

  for (const button of document.querySelectorAll('#games button')) {
    button.addEventListener('click', () => start(button.dataset.game));
  }

  // A link to the page with #NAME starts that program at once.
  function startWanted() {
    const wanted = location.hash.slice(1);
    if (/^[a-z]+$/.test(wanted)) start(wanted);
  }
  window.addEventListener('hashchange', startWanted);
  if (location.hash) startWanted(); else showList();

  // The service worker keeps the page's files for visits without the server. It is
  // registered once the page has settled, so that fetching every program for later
  // does not hold up the first one. A new build that it takes while the list shows
  // loads at once; during a game, when the list is back.
  state.offlineReady = false;
  function keepFiles() {
    if (!('serviceWorker' in navigator)) return;
    const hadController = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.register('service-worker.js').then(() => navigator.serviceWorker.ready).then(function () {
      state.offlineReady = true;
    }).catch((e) => console.warn('The page\'s files are not kept for offline use: ' + e));
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (!hadController) return;  // the first worker takes over the page as it is
      if (!state.game) location.reload();
      else newBuild = true;
    });
  }
  const settled = () => setTimeout(keepFiles, 1000);
  if (document.readyState === 'complete') settled(); else window.addEventListener('load', settled);
})();
