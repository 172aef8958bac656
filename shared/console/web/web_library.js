// The page's side of the web front end (web_front_end.cpp): each function hands on to
// the host that the page gives the module as Module.gamepackHost (web/page.js), or
// to Emscripten's file system for the browser's storage.
mergeInto(LibraryManager.library, {
  gamepack_web_wait__deps: ['$Asyncify'],
  gamepack_web_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.gamepackHost.wait(ms, wakeUp);
    });
  },

  gamepack_web_next_event: function (numbers, code, codeSize) {
    var event = Module.gamepackHost.nextEvent();
    if (!event) return 0;
    for (var i = 0; i < 4; i++) HEAP32[(numbers >> 2) + i] = event.numbers[i] | 0;
    stringToUTF8(event.code || '', code, codeSize);
    return event.kind;
  },

  gamepack_web_present: function (rgba, frame) {
    var f = HEAP32.subarray(frame >> 2, (frame >> 2) + 13);
    var pixels = rgba ? HEAPU8.subarray(rgba, rgba + 640 * 350 * 4) : null;
    Module.gamepackHost.present(pixels, Array.from(f));
  },

  gamepack_web_exited: function (status) {
    Module.gamepackHost.exited(status);
  },

  gamepack_web_resumed: function () {
    Module.gamepackHost.resumed();
  },

  gamepack_web_pointer: function (shown) {
    Module.gamepackHost.pointer(!!shown);
  },

  gamepack_web_play: function (samples, count, first, now, afterGap) {
    Module.gamepackHost.play(HEAP16.subarray(samples >> 1, (samples >> 1) + count), first, now,
                             !!afterGap);
  },

  // The score files and saves live in IndexedDB through Emscripten's IDBFS, one database
  // for each program's folder; every file replaced is written out before the program
  // goes on. A file saved as the page went away waits in localStorage (below) and is
  // written out, under the storage's lock, when the storage opens. Opening begins the
  // reading in and returns at once: the browser reads the storage while the program
  // starts and shows its first picture, and the program waits for the end of it
  // (gamepack_web_storage_read) before it touches its files.
  gamepack_web_open_storage__deps: ['$FS', '$IDBFS', '$gamepackTakeKept'],
  gamepack_web_open_storage: function (path) {
    var where = UTF8ToString(path);
    var reading = Module.gamepackStorageReading = {done: false, wakeUp: null};
    function done(error) {
      if (error) Module.gamepackHost.storageFailed(error);
      Module.gamepackHost.storageRead();
      reading.done = true;
      var wakeUp = reading.wakeUp;
      reading.wakeUp = null;
      if (wakeUp) wakeUp();
    }
    try {
      FS.mkdirTree(where);
      FS.mount(IDBFS, {}, where);
    } catch (e) {
      done(e);
      return;
    }
    FS.syncfs(true, function (error) {
      if (error) Module.gamepackHost.storageFailed(error);
      gamepackTakeKept(where, function () { done(); });
    });
  },

  // Always through handleSleep, which the rewind after a wait passes again: a storage
  // read in already wakes the program at once, and it goes on without unwinding.
  gamepack_web_storage_read__deps: ['$Asyncify'],
  gamepack_web_storage_read: function (path) {
    var reading = Module.gamepackStorageReading;
    return Asyncify.handleSleep(function (wakeUp) {
      if (!reading || reading.done) wakeUp();
      else reading.wakeUp = wakeUp;
    });
  },

  // A file replaced or removed as the page goes away, when nothing can wait for
  // IndexedDB: kept in localStorage, which is written at once, under
  // 'gamepack-kept:' + its path: '+' and its bytes one character each, or '-' for a
  // file removed.
  gamepack_web_keep_file__deps: ['$FS'],
  gamepack_web_keep_file: function (saved) {
    var file = UTF8ToString(saved);
    var value = '-';
    try {
      var bytes = FS.readFile(file);
      var parts = ['+'];
      for (var i = 0; i < bytes.length; i += 8192)
        parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + 8192)));
      value = parts.join('');
    } catch (e) {
      // removed
    }
    try {
      localStorage.setItem('gamepack-kept:' + file, value);
    } catch (e) {
      Module.gamepackHost.storageFailed(e);
    }
  },

  // Writes out the files kept in localStorage for the storage at `where`, under the
  // storage's lock after reading in what other pages stored, then forgets them.
  $gamepackTakeKept__deps: ['$FS'],
  $gamepackTakeKept: function (where, done) {
    var prefix = 'gamepack-kept:';
    var kept = [];
    try {
      for (var i = 0; i < localStorage.length; i++) {
        var key = localStorage.key(i);
        if (key.indexOf(prefix + where + '/') === 0) kept.push(key);
      }
    } catch (e) {
      // no localStorage: nothing was kept there
    }
    if (!kept.length) {
      done();
      return;
    }
    function take(release) {
      FS.syncfs(true, function (error) {
        if (error) Module.gamepackHost.storageFailed(error);
        kept.forEach(function (key) {
          var file = key.substring(prefix.length);
          var value = localStorage.getItem(key) || '-';
          try {
            if (value[0] === '+') {
              FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
              var bytes = new Uint8Array(value.length - 1);
              for (var i = 1; i < value.length; i++) bytes[i - 1] = value.charCodeAt(i);
              FS.writeFile(file, bytes);
            } else {
              FS.unlink(file);
            }
          } catch (e) {
            // a removed file that is not there
          }
        });
        FS.syncfs(false, function (error) {
          if (error) Module.gamepackHost.storageFailed(error);
          else kept.forEach(function (key) { localStorage.removeItem(key); });
          release();
          done();
        });
      });
    }
    if (!navigator.locks) {
      take(function () {});
      return;
    }
    navigator.locks.request('gamepack-storage:' + where, function () {
      return new Promise(take);
    }).catch(function (error) {
      Module.gamepackHost.storageFailed(error);
      done();
    });
  },

  // A page's update of its score files holds the lock of their storage, named after
  // the storage's folder, for all the pages of the site (navigator.locks): from
  // reading the storage in to writing it out. Without Web Locks there is no lock.
  gamepack_web_lock_storage__deps: ['$Asyncify'],
  gamepack_web_lock_storage: function (path) {
    var name = 'gamepack-storage:' + UTF8ToString(path);
    if (!navigator.locks) return;
    return Asyncify.handleSleep(function (wakeUp) {
      var held = false;
      navigator.locks.request(name, function () {
        return new Promise(function (release) {
          held = true;
          Module.gamepackReleaseStorage = release;
          wakeUp();
        });
      }).catch(function (error) {
        // The lock could not be had: the update goes on without it.
        Module.gamepackHost.storageFailed(error);
        if (!held) wakeUp();
      });
    });
  },

  gamepack_web_unlock_storage: function (path) {
    var release = Module.gamepackReleaseStorage;
    Module.gamepackReleaseStorage = null;
    if (release) release();
  },

  gamepack_web_load_storage__deps: ['$Asyncify', '$FS'],
  // Reading the storage in drops what was never written out, such as a folder just
  // made for the file about to be saved: that folder is made again. The file's time as
  // read in is kept for its save (below).
  gamepack_web_load_storage: function (path, updated) {
    var file = UTF8ToString(updated);
    var folder = file.substring(0, file.lastIndexOf('/'));
    return Asyncify.handleSleep(function (wakeUp) {
      FS.syncfs(true, function (error) {
        if (error) Module.gamepackHost.storageFailed(error);
        try {
          FS.mkdirTree(folder);
        } catch (e) {
          // there already
        }
        var times = Module.gamepackReadTimes = Module.gamepackReadTimes || {};
        try {
          times[file] = FS.stat(file).mtime.getTime();
        } catch (e) {
          delete times[file];
        }
        wakeUp();
      });
    });
  },

  // Writing the storage out copies each file whose time differs from the stored one's:
  // a file saved in the same millisecond as the one it was read from (another page's,
  // say) is marked a millisecond later, so that it is written out all the same.
  gamepack_web_save_storage__deps: ['$Asyncify', '$FS'],
  gamepack_web_save_storage: function (path, saved) {
    var file = UTF8ToString(saved);
    var times = Module.gamepackReadTimes || {};
    var there = true;
    try {
      FS.stat(file);
    } catch (e) {
      there = false;  // removed: written out as gone
    }
    if (file in times) {
      try {
        if (FS.stat(file).mtime.getTime() <= times[file]) FS.utime(file, times[file] + 1, times[file] + 1);
      } catch (e) {
        // gone: nothing to write out
      }
      delete times[file];
    }
    return Asyncify.handleSleep(function (wakeUp) {
      FS.syncfs(false, function (error) {
        if (error) {
          Module.gamepackHost.storageFailed(error);
        } else {
          // What was kept of the file as the page went away is older.
          try {
            localStorage.removeItem('gamepack-kept:' + file);
          } catch (e) {
            // no localStorage
          }
          if (there) Module.gamepackHost.saved(file);
        }
        wakeUp();
      });
    });
  },
});
