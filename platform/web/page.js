'use strict';
// The page around the program: the canvas it draws on, the keys it reads, the sound of the tune,
// the folder of paintings kept in the browser's storage, and the buttons under the picture. The
// program's side of each is in platform/web/web_platform.cpp, through platform/web/bridge.js.

(function () {
  const FOLDER = '/paintings';
  const WIDTH = 640;
  const HEIGHT = 200;
  // A wait for the music returns this long before the last note has ended, so that the next
  // notes are queued in time and the tune plays without gaps.
  const MUSIC_LEAD_MS = 50;
  // The first note after a silence starts this far ahead, so that its start is exact.
  const AUDIO_START_AHEAD = 0.03;
  const TONE_VOLUME = 0.09;
  const AUDIO_REST_AFTER_MS = 2000;
  const LOG_LIMIT = 5000;
  const PAINTING_REQUEST = 1;

  const canvas = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const screen2d = canvas.getContext('2d', { alpha: false });
  const statusLine = document.getElementById('status');
  const ended = document.getElementById('ended');
  const endedText = document.getElementById('ended-text');

  function say(text) {
    statusLine.textContent = text;
  }

  function bounded(list, item) {
    list.push(item);
    if (list.length > LOG_LIMIT) list.splice(0, list.length - LOG_LIMIT);
  }

  const page = {
    keys: [],        // key events the program has not taken yet
    wake: null,      // ends the program's wait for a key
    requests: 0,     // what the buttons asked for, as bits
    unsaved: false,  // leaving now would lose work
    message: '',
    audio: null,
    volume: null,
    audioResting: false,  // suspended by the page itself while no tune plays
    restTimer: null,
    scheduleClock: null,  // 'audio' or 'page': the clock the queued tones are timed by
    scheduleEnd: 0,       // when the queued tones end, in that clock's seconds
    musicEndMs: 0,        // the same moment by performance.now()
    // For the tests and the measurements: every tone queued, and the time from each key to the
    // frame that followed it.
    toneLog: [],
    latencies: [],
    framesShown: 0,
    firstKeySinceFrame: null,
    restart: null,
    downloadWaiting: false,
    // What the program is doing: 'key' (waiting for one), 'music' (waiting for the tune), 'busy'
    // (letting the page breathe during long work), 'ended', or null while it runs.
    waiting: null,
  };
  window.qdPage = page;

  // ---- Display ----

  page.showFrame = function (rgba) {
    const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, WIDTH * HEIGHT * 4);
    screen2d.putImageData(new ImageData(pixels, WIDTH, HEIGHT), 0, 0);
    page.framesShown += 1;
    if (page.firstKeySinceFrame !== null) {
      bounded(page.latencies, performance.now() - page.firstKeySinceFrame);
      page.firstKeySinceFrame = null;
    }
  };

  // ---- Keys ----

  function onControl(target) {
    return target instanceof HTMLButtonElement || target instanceof HTMLInputElement ||
      target instanceof HTMLLabelElement || target instanceof HTMLAnchorElement;
  }

  // Reload, full screen and the developer tools stay the browser's.
  function browsersOwn(e) {
    return e.key === 'F5' || e.key === 'F11' || e.key === 'F12';
  }

  function wakeProgram() {
    if (page.wake) page.wake();
  }

  document.addEventListener('keydown', (e) => {
    if (onControl(e.target) || e.isComposing || browsersOwn(e)) return;
    e.preventDefault();
    startAudio();
    const characters = Array.from(e.key);
    const mods = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.shiftKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('AltGraph') ? 8 : 0);
    page.keys.push({
      key: e.key,
      code: e.code,
      character: characters.length === 1 ? e.key.codePointAt(0) : 0,
      mods: mods,
    });
    if (page.firstKeySinceFrame === null) page.firstKeySinceFrame = performance.now();
    wakeProgram();
  });

  page.nextKey = function () {
    return page.keys.length ? page.keys.shift() : null;
  };

  page.waitForKey = function (timeoutMs) {
    if (timeoutMs !== 0 && (page.keys.length || page.requests)) return Promise.resolve(1);
    return new Promise((resolve) => {
      let timer = null;
      page.waiting = timeoutMs < 0 ? 'key' : 'busy';
      page.wake = () => {
        if (timer !== null) clearTimeout(timer);
        page.wake = null;
        page.waiting = null;
        resolve(page.keys.length ? 1 : 0);
      };
      if (timeoutMs >= 0) timer = setTimeout(() => page.wake && page.wake(), timeoutMs);
    });
  };

  page.takeRequests = function () {
    const requests = page.requests;
    page.requests = 0;
    return requests;
  };

  // ---- Sound ----

  // Browsers allow sound only after the user has done something: the first key starts it.
  function startAudio() {
    if (page.audio) {
      if (page.audio.state === 'suspended' && !page.audioResting) page.audio.resume();
      return;
    }
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return;
    try {
      page.audio = new AudioContextType();
      page.volume = page.audio.createGain();
      page.volume.gain.value = TONE_VOLUME;
      page.volume.connect(page.audio.destination);
    } catch (error) {
      page.audio = null;
    }
  }

  function audioRunning() {
    return page.audio !== null && page.audio.state === 'running';
  }

  // A running audio context keeps the sound card busy even in silence: it rests while no tune
  // plays and wakes for the next tone.
  function restAudioLater() {
    clearTimeout(page.restTimer);
    const quietMs = Math.max(0, page.musicEndMs - performance.now()) + AUDIO_REST_AFTER_MS;
    page.restTimer = setTimeout(() => {
      if (audioRunning() && performance.now() >= page.musicEndMs) {
        page.audioResting = true;
        page.audio.suspend();
      }
    }, quietMs);
  }

  page.queueTone = function (frequency, soundSeconds, silentSeconds) {
    if (page.audioResting) {
      page.audioResting = false;
      page.audio.resume();
    }
    const waking = page.audio !== null && page.audio.state === 'suspended' &&
      page.scheduleClock === 'audio';
    const clock = audioRunning() || waking ? 'audio' : 'page';
    const now = clock === 'audio' ? page.audio.currentTime : performance.now() / 1000;
    if (page.scheduleClock !== clock || page.scheduleEnd < now) {
      page.scheduleClock = clock;
      page.scheduleEnd = now + (clock === 'audio' ? AUDIO_START_AHEAD : 0);
    }
    const start = page.scheduleEnd;
    if (clock === 'audio' && frequency > 0 && soundSeconds > 0) {
      const tone = page.audio.createOscillator();
      tone.type = 'square';
      tone.frequency.value = frequency;
      tone.connect(page.volume);
      tone.start(start);
      tone.stop(start + soundSeconds);
    }
    bounded(page.toneLog, {
      frequency: frequency, start: start, sound: soundSeconds, silent: silentSeconds, clock: clock,
    });
    page.scheduleEnd = start + soundSeconds + silentSeconds;
    page.musicEndMs = performance.now() + (page.scheduleEnd - now) * 1000;
    if (clock === 'audio') restAudioLater();
  };

  page.waitForMusic = function () {
    const ms = page.musicEndMs - performance.now() - MUSIC_LEAD_MS;
    page.waiting = 'music';
    return new Promise((resolve) => setTimeout(() => {
      page.waiting = null;
      resolve(0);
    }, Math.max(0, ms)));
  };

  // ---- The folder in the browser's storage ----

  function reasonOf(error) {
    return error && (error.name || error.message) ? (error.name || error.message) : String(error);
  }

  function storageError(error) {
    return 'The browser\'s storage did not take the painting (' + reasonOf(error) + ').';
  }

  // Stores one file of the folder in the browser's storage and resolves once the storage has
  // committed it. One file at a time, never the whole folder: a second tab of the page has a folder
  // of its own in memory, and copying that over would drop what this tab has saved.
  function storeFile(path) {
    const IDBFS = Module.FS.filesystems.IDBFS;
    return new Promise((resolve, reject) => {
      IDBFS.getDB(FOLDER, (error, db) => {
        if (error) return reject(error);
        IDBFS.loadLocalEntry(path, (readError, entry) => {
          if (readError) return reject(readError);
          let transaction;
          try {
            transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
            transaction.objectStore(IDBFS.DB_STORE_NAME).put(entry, path);
          } catch (failure) {
            return reject(failure);
          }
          transaction.oncomplete = () => resolve();
          transaction.onerror = (e) => {
            e.preventDefault();
            reject(transaction.error || e);
          };
          transaction.onabort = () => reject(transaction.error || new Error('AbortError'));
        });
      });
    });
  }

  page.persist = function (path) {
    return storeFile(path).then(() => 0, (error) => {
      page.message = storageError(error);
      return page.message.length;
    });
  };

  page.takeMessage = function () {
    const message = page.message;
    page.message = '';
    return message;
  };

  function mountFolder() {
    const FS = Module.FS;
    FS.mkdir(FOLDER);
    FS.mount(FS.filesystems.IDBFS, {}, FOLDER);
    Module.addRunDependency('paintings-folder');
    FS.syncfs(true, (error) => {
      if (error) {
        say('The browser\'s storage cannot be read (' + reasonOf(error) + '): paintings last only ' +
          'until the page is closed.');
      }
      Module.removeRunDependency('paintings-folder');
    });
  }

  // ---- The recovery copy of unsaved work ----

  // One copy per tab in a database of its own, never in the folder of the paintings. The tab
  // holds a lock named after its copy while it lives (the browser lets it go when the tab is
  // closed or crashes), so a copy whose lock can be taken was left by a tab that is gone.
  const RECOVERY_DB = 'quilla-dotwork-recovery';
  const COPIES = 'copies';
  const SET_ASIDE = 'set-aside:';
  const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov',
    'Dec'];
  const recovery = {
    id: Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 10),
    ownLock: null,     // resolves once the tab holds the lock of its copy
    held: new Map(),   // the locks of the orphans offered, by id: their release functions
    orphans: [],
    problem: '',
    // Writes and deletions one after the other, in the order asked for.
    queue: Promise.resolve(),
    db: null,
  };

  function recoveryDb() {
    if (recovery.db) return recovery.db;
    recovery.db = new Promise((resolve, reject) => {
      const open = indexedDB.open(RECOVERY_DB, 1);
      open.onupgradeneeded = () => open.result.createObjectStore(COPIES);
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    return recovery.db;
  }

  // Resolves with the function that lets the lock go, or null when another tab holds it.
  function holdLock(id) {
    if (!navigator.locks) return Promise.resolve(() => {});
    return new Promise((resolve) => {
      navigator.locks.request('quilla-dotwork-copy:' + id, { ifAvailable: true }, (lock) => {
        if (!lock) {
          resolve(null);
          return undefined;
        }
        return new Promise((release) => resolve(release));
      });
    });
  }

  // Runs change(store) in one transaction of the copies, after what was asked before.
  function changeCopies(change) {
    const done = recovery.queue.then(() => recoveryDb()).then((db) => new Promise((resolve,
      reject) => {
      const transaction = db.transaction([COPIES], 'readwrite');
      change(transaction.objectStore(COPIES));
      transaction.oncomplete = () => resolve();
      transaction.onerror = (e) => {
        e.preventDefault();
        reject(transaction.error || e);
      };
      transaction.onabort = () => reject(transaction.error || new Error('AbortError'));
    }));
    recovery.queue = done.catch(() => {});
    return done;
  }

  function timeText(ms) {
    const d = new Date(ms);
    const two = (n) => String(n).padStart(2, '0');
    return d.getDate() + ' ' + MONTHS[d.getMonth()] + ' ' + d.getFullYear() + ' at ' +
      two(d.getHours()) + ':' + two(d.getMinutes());
  }

  page.recoveryKeep = function (name, painting) {
    const problem = recovery.problem;
    page.message = problem;
    if (!recovery.ownLock) recovery.ownLock = holdLock(recovery.id);
    const id = recovery.id;
    const record = { name: name, painting: painting, changed: Date.now() };
    recovery.ownLock.then(() => changeCopies((copies) => copies.put(record, id))).then(() => {
      recovery.problem = '';
    }, (error) => {
      recovery.problem = 'The browser\'s storage did not keep the recovery copy (' +
        reasonOf(error) + ').';
    });
    return problem.length;
  };

  page.recoveryDiscard = function () {
    const id = recovery.id;
    changeCopies((copies) => copies.delete(id)).catch(() => {});
  };

  page.recoveryOrphans = function () {
    recovery.orphans = [];
    return recovery.queue.then(() => recoveryDb()).then((db) => new Promise((resolve, reject) => {
      const found = [];
      const cursor = db.transaction([COPIES]).objectStore(COPIES).openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return resolve(found);
        found.push({ id: String(c.key), value: c.value });
        c.continue();
      };
      cursor.onerror = () => reject(cursor.error);
    })).then((found) => Promise.all(found.map((entry) => {
      if (entry.id === recovery.id || entry.id.startsWith(SET_ASIDE) ||
        recovery.held.has(entry.id)) return null;
      return holdLock(entry.id).then((release) => {
        if (!release) return null;  // its tab is open
        recovery.held.set(entry.id, release);
        const v = entry.value;
        const whole = v && typeof v.name === 'string' && v.painting instanceof Uint8Array &&
          typeof v.changed === 'number';
        return {
          id: entry.id,
          name: whole ? v.name : '',
          painting: whole ? v.painting : new Uint8Array(0),
          changed: whole ? timeText(v.changed) : '',
          when: whole ? v.changed : 0,
          problem: whole ? '' : 'it is not a recovery copy',
          value: v,
        };
      });
    }))).then((orphans) => {
      recovery.orphans = orphans.filter((o) => o).sort((a, b) => b.when - a.when);
      return recovery.orphans.length;
    }, () => 0);
  };

  page.recoveryOrphan = function (index) {
    return recovery.orphans[index];
  };

  function letGo(id) {
    const release = recovery.held.get(id);
    recovery.held.delete(id);
    if (release) release();
  }

  page.recoveryAdopt = function (index) {
    const orphan = recovery.orphans[index];
    page.recoveryDiscard();
    const release = recovery.held.get(orphan.id);
    recovery.held.delete(orphan.id);
    recovery.id = orphan.id;
    recovery.ownLock = Promise.resolve(release);
  };

  page.recoveryRemove = function (index) {
    const orphan = recovery.orphans[index];
    changeCopies((copies) => copies.delete(orphan.id)).catch(() => {})
      .then(() => letGo(orphan.id));
  };

  page.recoverySetAside = function (index) {
    const orphan = recovery.orphans[index];
    const where = SET_ASIDE + orphan.id;
    changeCopies((copies) => {
      copies.put(orphan.value, where);
      copies.delete(orphan.id);
    }).catch(() => {}).then(() => letGo(orphan.id));
    return where;
  };

  page.recoveryRelease = function () {
    for (const id of Array.from(recovery.held.keys())) letGo(id);
  };

  // ---- Leaving ----

  page.setUnsavedWork = function (unsaved) {
    page.unsaved = unsaved;
  };

  window.addEventListener('beforeunload', (e) => {
    if (!page.unsaved) return;
    e.preventDefault();
    e.returnValue = '';
  });

  page.offerRestart = function (status) {
    page.unsaved = false;
    endedText.textContent = status === 0 ? 'The program has ended.'
      : 'The program has stopped (status ' + status + '); the browser\'s console says why.';
    ended.classList.add('shown');
    page.waiting = 'ended';
    return new Promise((resolve) => {
      page.restart = () => {
        page.restart = null;
        page.waiting = null;
        ended.classList.remove('shown');
        page.keys.length = 0;
        canvas.focus();
        resolve(0);
      };
    });
  };

  document.getElementById('restart').addEventListener('click', () => {
    if (page.restart) page.restart();
  });

  // ---- Full screen ----

  page.toggleFullScreen = function () {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    if (!frame.requestFullscreen) return;
    frame.requestFullscreen().then(() => {
      // In full screen the page may have the keys the browser keeps otherwise (Ctrl+T).
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(() => {});
      canvas.focus();
    }).catch(() => say('The browser did not allow full screen.'));
  };

  // ---- Buttons ----

  function afterButton(button) {
    button.blur();
    canvas.focus();
  }

  function download(bytes, name, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // The painting file comes from the program, at its next wait for a key or for the music.
  page.deliverPainting = function (bytes) {
    if (!page.downloadWaiting) return;
    page.downloadWaiting = false;
    if (bytes.length === 0) {
      say('There is no painting on the screen now.');
      return;
    }
    page.lastDownload = bytes;
    download(bytes, 'PAINTING.QD1', 'application/octet-stream');
    say('PAINTING.QD1 downloaded (' + bytes.length.toLocaleString('en') + ' bytes).');
  };

  document.getElementById('download-qd1').addEventListener('click', (e) => {
    afterButton(e.currentTarget);
    if (page.restart) {
      say('There is no painting on the screen now.');
      return;
    }
    page.downloadWaiting = true;
    page.requests |= PAINTING_REQUEST;
    wakeProgram();
  });

  document.getElementById('download-png').addEventListener('click', (e) => {
    afterButton(e.currentTarget);
    canvas.toBlob((blob) => {
      if (!blob) {
        say('The browser could not make the picture.');
        return;
      }
      download(blob, 'PAINTING.PNG', 'image/png');
      say('PAINTING.PNG downloaded (640 x 200 pixels).');
    }, 'image/png');
  });

  // A name the program can load: up to 8 letters, digits, '-' or '_', in capitals, and .QD1.
  function folderName(fileName) {
    const base = fileName.replace(/\.[^.]*$/, '').toUpperCase().replace(/[^A-Z0-9_-]/g, '');
    return (base.slice(0, 8) || 'PAINTING') + '.QD1';
  }

  // Checks the bytes as Load checks a painting; returns why they are not one, or ''.
  function paintingProblem(bytes) {
    const at = Module._malloc(Math.max(bytes.length, 1));
    Module.HEAPU8.set(bytes, at);
    const reason = Module._qd_check_painting(at, bytes.length);
    Module._free(at);
    if (reason === 0) return '';
    const text = Module.UTF8ToString(reason);
    Module._free(reason);
    return text;
  }

  page.addPainting = function (fileName, bytes) {
    const name = folderName(fileName);
    const problem = paintingProblem(bytes);
    if (problem) {
      say(fileName + ' was not added: ' + problem);
      return Promise.resolve(false);
    }
    const path = FOLDER + '/' + name;
    if (Module.FS.analyzePath(path).exists &&
        !window.confirm('The folder has a painting named ' + name + ' already. Replace it?')) {
      say(fileName + ' was not added.');
      return Promise.resolve(false);
    }
    Module.FS.writeFile(path, bytes);
    return storeFile(path).then(() => {
      say(name + ' is in your paintings folder: load it from the Files Menu.');
      return true;
    }, (error) => {
      say(name + ' is in the folder until the page is closed: ' + storageError(error));
      return false;
    });
  };

  document.getElementById('upload').addEventListener('change', (e) => {
    const input = e.currentTarget;
    const file = input.files && input.files[0];
    input.value = '';
    canvas.focus();
    if (!file) return;
    file.arrayBuffer().then((buffer) => page.addPainting(file.name, new Uint8Array(buffer)))
      .catch(() => say(file.name + ' could not be read.'));
  });

  document.getElementById('full-screen').addEventListener('click', (e) => {
    afterButton(e.currentTarget);
    page.toggleFullScreen();
  });

  canvas.addEventListener('mousedown', () => canvas.focus());
  canvas.focus();

  window.Module = {
    qd: page,
    preRun: [mountFolder],
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => say('The program stopped: ' + what),
  };
})();
