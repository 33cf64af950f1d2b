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

  const doing = document.getElementById('doing');

  // A message about what a button or an upload did; it goes with the next key for the program.
  function say(text) {
    statusLine.textContent = text;
  }

  // What the program is doing now, always current.
  const DOING = {
    key: 'Waiting for your keys',
    music: 'Playing the tune: any key ends it',
    busy: 'Working: Esc stops the filling of the canvas',
    ended: 'The program has ended: Start again runs it anew',
  };

  function showDoing() {
    let text = page.waiting === null ? 'Working' : DOING[page.waiting];
    if (page.waiting !== 'ended') {
      text += page.unsaved ? ' · the painting has unsaved changes' : ' · all work is saved';
    }
    if (doing.textContent !== text) doing.textContent = text;
  }

  function setWaiting(what) {
    page.waiting = what;
    showDoing();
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
    storageRefusals: [],  // every "Cannot write ..." the storage caused
    pointerSent: 0,  // pointer events handed to the program
    firstKeySinceFrame: null,
    restart: null,
    downloadWaiting: null,  // 'qd1', 'png' or 'png2' while a download waits for the program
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
      target instanceof HTMLLabelElement || target instanceof HTMLAnchorElement ||
      target instanceof HTMLSelectElement;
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
    canvas.style.cursor = 'none';  // the pointer goes while keys are typed
    if (statusLine.textContent) say('');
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
      setWaiting(timeoutMs < 0 ? 'key' : 'busy');
      page.wake = () => {
        if (timer !== null) clearTimeout(timer);
        page.wake = null;
        setWaiting(null);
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
    setWaiting('music');
    return new Promise((resolve) => setTimeout(() => {
      setWaiting(null);
      resolve(0);
    }, Math.max(0, ms)));
  };

  // ---- The folder in the browser's storage ----

  function reasonOf(error) {
    return error && (error.name || error.message) ? (error.name || error.message) : String(error);
  }

  // Why the browser's storage did not take a file, as the end of "Cannot write NAME: ...".
  function storageReason(error) {
    const reason = reasonOf(error);
    if (reason === 'QuotaExceededError' || /quota|space/i.test(error && error.message || '')) {
      return 'The browser\'s storage is full';
    }
    return 'The browser\'s storage refused it (' + reason + ')';
  }

  function baseName(path) {
    return path.slice(path.lastIndexOf('/') + 1);
  }

  // The folder's database. The browser closes it when its disk fills up; the next use opens it
  // again rather than failing on the closed one for the rest of the session.
  // The database is opened by emscripten's getDB, whose failure comes without the browser's
  // reason (and so without the word that the storage is full): then it is opened here again,
  // to learn the reason or to have it after all.
  function openStorage(callback) {
    const IDBFS = Module.FS.filesystems.IDBFS;
    const opened = (db) => {
      if (!db.onclose) {
        db.onclose = () => {
          if (IDBFS.dbs[FOLDER] === db) delete IDBFS.dbs[FOLDER];
        };
      }
      callback(null, db);
    };
    IDBFS.getDB(FOLDER, (error, db) => {
      if (error) return callback(error);
      if (db) return opened(db);
      let request;
      try {
        request = indexedDB.open(FOLDER, IDBFS.DB_VERSION);
      } catch (failure) {
        return callback(failure);
      }
      request.onupgradeneeded = () => {
        const created = request.result;
        if (!created.objectStoreNames.contains(IDBFS.DB_STORE_NAME)) {
          created.createObjectStore(IDBFS.DB_STORE_NAME).createIndex('timestamp', 'timestamp',
            { unique: false });
        }
      };
      request.onsuccess = () => {
        IDBFS.dbs[FOLDER] = request.result;
        opened(request.result);
      };
      request.onerror = (e) => {
        e.preventDefault();
        callback(request.error || new Error('the storage cannot be opened'));
      };
    });
  }

  // One change to the browser's storage in a transaction of its own; resolves once the storage
  // has committed it.
  function changeStorage(change) {
    const IDBFS = Module.FS.filesystems.IDBFS;
    return new Promise((resolve, reject) => {
      openStorage((error, db) => {
        if (error) return reject(error);
        let transaction;
        try {
          transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
          change(transaction.objectStore(IDBFS.DB_STORE_NAME));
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
  }

  // Stores one file of the folder in the browser's storage and resolves once the storage has
  // committed it. One file at a time, never the whole folder: a second tab of the page has a folder
  // of its own in memory, and copying that over would drop what this tab has saved.
  function storeFile(path) {
    const IDBFS = Module.FS.filesystems.IDBFS;
    return new Promise((resolve, reject) => {
      IDBFS.loadLocalEntry(path, (error, entry) => (error ? reject(error) : resolve(entry)));
    }).then((entry) => changeStorage((store) => store.put(entry, path)));
  }

  page.persist = function (path) {
    return storeFile(path).then(() => {
      page.updateGallery();
      return 0;
    }, (error) => {
      page.message = 'Cannot write ' + baseName(path) + ': ' + storageReason(error) + '.';
      bounded(page.storageRefusals, page.message);
      return page.message.length;
    });
  };

  // The files of the folder as the browser's storage holds them: a map from path to the stored
  // entry (timestamp, mode, contents). One read, nothing written.
  function storedFiles() {
    const FS = Module.FS;
    const IDBFS = FS.filesystems.IDBFS;
    return new Promise((resolve, reject) => {
      openStorage((error, db) => {
        if (error) return reject(error);
        const files = new Map();
        let transaction;
        try {
          transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
          const walk = transaction.objectStore(IDBFS.DB_STORE_NAME).openCursor();
          walk.onsuccess = () => {
            const cursor = walk.result;
            if (!cursor) return;
            const path = String(cursor.key);
            const inFolder = path.startsWith(FOLDER + '/') &&
              path.indexOf('/', FOLDER.length + 1) < 0;
            if (inFolder && FS.isFile(cursor.value.mode)) files.set(path, cursor.value);
            cursor.continue();
          };
        } catch (failure) {
          return reject(failure);
        }
        transaction.oncomplete = () => resolve(files);
        transaction.onerror = (e) => {
          e.preventDefault();
          reject(transaction.error || e);
        };
        transaction.onabort = () => reject(transaction.error || new Error('AbortError'));
      });
    });
  }

  // Makes the folder in memory what the storage holds: another tab may have stored or deleted
  // paintings, and a file the storage refused is no saved painting. The program's own temporary
  // files (hidden names) are left alone.
  function readFolder() {
    return storedFiles().then((stored) => {
      const FS = Module.FS;
      for (const name of FS.readdir(FOLDER)) {
        const path = FOLDER + '/' + name;
        if (name[0] === '.' || stored.has(path)) continue;
        if (FS.isFile(FS.stat(path).mode)) FS.unlink(path);
      }
      for (const [path, entry] of stored) {
        const here = FS.analyzePath(path);
        if (here.exists && here.object.timestamp === entry.timestamp.getTime() &&
            FS.stat(path).size === entry.contents.length) continue;
        FS.writeFile(path, entry.contents);
        FS.chmod(path, entry.mode);
        FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
      }
    });
  }

  page.refreshFolder = function () {
    return readFolder().then(() => 0, (error) => {
      console.error('The browser\'s storage cannot be read: ' + reasonOf(error));
      return 0;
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
    readFolder().catch((error) => {
      say('The browser\'s storage cannot be read (' + reasonOf(error) + '): paintings last only ' +
        'until the page is closed.');
    }).then(() => Module.removeRunDependency('paintings-folder'));
  }

  // Removes one painting from the browser's storage.
  function deleteStored(path) {
    return changeStorage((store) => store.delete(path));
  }

  // ---- The gallery: the paintings as the storage holds them ----

  const galleryList = document.getElementById('gallery-list');
  const THUMB_WIDTH = 160;
  const THUMB_HEIGHT = 120;
  let galleryReading = null;
  let galleryAgain = false;

  // The painting's 640 x 200 pixels drawn at 4:3 on a small canvas.
  function thumbnail(bytes) {
    const small = document.createElement('canvas');
    small.width = THUMB_WIDTH;
    small.height = THUMB_HEIGHT;
    const rgba = Module._malloc(WIDTH * HEIGHT * 4);
    const drawn = withBytes(bytes, (at, length) => Module._qd_painting_rgba(at, length, rgba));
    if (drawn) {
      const full = document.createElement('canvas');
      full.width = WIDTH;
      full.height = HEIGHT;
      const pixels = new Uint8ClampedArray(Module.HEAPU8.slice(rgba, rgba + WIDTH * HEIGHT * 4));
      full.getContext('2d').putImageData(new ImageData(pixels, WIDTH, HEIGHT), 0, 0);
      // Averaged down, so that fine patterns stay recognisable at this size.
      const context = small.getContext('2d');
      context.imageSmoothingQuality = 'high';
      context.drawImage(full, 0, 0, THUMB_WIDTH, THUMB_HEIGHT);
    }
    Module._free(rgba);
    return small;
  }

  function galleryRow(name, entry) {
    // The program's own writes are stored as signed bytes.
    const c = entry.contents;
    const bytes = new Uint8Array(c.buffer, c.byteOffset, c.byteLength);
    const row = document.createElement('li');
    row.dataset.name = name;
    row.appendChild(thumbnail(bytes));
    const about = document.createElement('div');
    about.className = 'about';
    const title = document.createElement('span');
    title.className = 'name';
    title.textContent = name;
    const facts = document.createElement('span');
    facts.className = 'facts';
    const stored = document.createElement('time');
    stored.dateTime = entry.timestamp.toISOString();
    stored.textContent = entry.timestamp.toLocaleString();
    facts.append(bytes.length.toLocaleString('en') + ' bytes, ', stored);
    const actions = document.createElement('div');
    actions.className = 'actions';
    const base = name.replace(/\.[^.]*$/, '');
    for (const [label, act] of [['.QD1', () => downloadPainting(bytes, base, 'qd1')],
      ['PNG', () => downloadPainting(bytes, base, pictureKind())],
      ['Delete', () => page.deletePainting(name)]]) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.setAttribute('aria-label', label + ' ' + name);
      button.addEventListener('click', (e) => {
        afterButton(e.currentTarget);
        act();
      });
      actions.appendChild(button);
    }
    about.append(title, facts, actions);
    row.appendChild(about);
    return row;
  }

  function showGallery(stored) {
    const paintings = [];
    for (const [path, entry] of stored) {
      const name = baseName(path);
      if (name[0] !== '.' && /\.qd1$/i.test(name)) paintings.push([name, entry]);
    }
    paintings.sort((a, b) => b[1].timestamp - a[1].timestamp || (a[0] < b[0] ? -1 : 1));
    galleryList.replaceChildren(...paintings.map(([name, entry]) => galleryRow(name, entry)));
    if (!paintings.length) {
      const none = document.createElement('li');
      none.textContent = 'No paintings yet: save one from the Files Menu, or add one.';
      galleryList.appendChild(none);
    }
    page.gallery = paintings.map(([name]) => name);
  }

  // Reads the storage and shows what it holds; one reading at a time, and a reading asked for
  // during one follows it.
  page.updateGallery = function () {
    if (galleryReading) {
      galleryAgain = true;
      return galleryReading;
    }
    galleryReading = storedFiles().then(showGallery, (error) => {
      say('The browser\'s storage cannot be read (' + reasonOf(error) + ').');
    }).then(() => {
      galleryReading = null;
      if (galleryAgain) {
        galleryAgain = false;
        return page.updateGallery();
      }
    });
    return galleryReading;
  };

  page.deletePainting = function (name) {
    if (!page.ask('Delete ' + name + ' from your paintings in this browser? It cannot be ' +
        'brought back.')) {
      return Promise.resolve(false);
    }
    return deleteStored(FOLDER + '/' + name).then(() => {
      say(name + ' is deleted.');
      return true;
    }, (error) => {
      say(name + ' was not deleted: ' + storageReason(error) + '.');
      return false;
    }).then((deleted) => page.updateGallery().then(() => deleted));
  };

  // Another tab may have saved or deleted paintings meanwhile.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && galleryList.childElementCount) {
      page.updateGallery();
    }
  });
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

  // The browser closes the database when its disk fills up, and an open can fail: the next use
  // opens it again.
  function recoveryDb() {
    if (recovery.db) return recovery.db;
    const opened = new Promise((resolve, reject) => {
      const open = indexedDB.open(RECOVERY_DB, 1);
      open.onupgradeneeded = () => open.result.createObjectStore(COPIES);
      open.onsuccess = () => {
        open.result.onclose = () => {
          if (recovery.db === opened) recovery.db = null;
        };
        resolve(open.result);
      };
      open.onerror = (e) => {
        e.preventDefault();
        reject(open.error);
      };
    });
    opened.catch(() => {
      if (recovery.db === opened) recovery.db = null;
    });
    recovery.db = opened;
    return opened;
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
        reject(transaction.error || (e.target && e.target.error) || e);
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
      if (recovery.problem) say('The recovery copy of the unsaved work is kept again.');
      recovery.problem = '';
    }, (error) => {
      // The program goes on; the page says that its work has no copy now.
      const problem = 'The unsaved work has no recovery copy: ' + storageReason(error) + '.';
      say(problem);
      recovery.problem = problem;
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
    showDoing();
  };

  window.addEventListener('beforeunload', (e) => {
    if (!page.unsaved) return;
    e.preventDefault();
    e.returnValue = '';
  });

  // The buttons that need a running program.
  function programButtons(enabled) {
    for (const id of ['download-qd1', 'download-png', 'png-size']) {
      document.getElementById(id).disabled = !enabled;
    }
  }

  page.offerRestart = function (status) {
    page.unsaved = false;
    programButtons(false);
    endedText.textContent = status === 0 ? 'The program has ended.'
      : 'The program has stopped (status ' + status + '); the browser\'s console says why.';
    ended.classList.add('shown');
    setWaiting('ended');
    return new Promise((resolve) => {
      page.restart = () => {
        page.restart = null;
        setWaiting(null);
        programButtons(true);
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
    page.lastDownload = bytes;
    page.lastDownloadName = name;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // Calls one of the program's exported functions on a copy of the bytes in its memory.
  function withBytes(bytes, use) {
    const at = Module._malloc(Math.max(bytes.length, 1));
    Module.HEAPU8.set(bytes, at);
    try {
      return use(at, bytes.length);
    } finally {
      Module._free(at);
    }
  }

  // The desktop export's PNG picture of a painting file (scale 0: 640 x 200 with the pixels'
  // shape; 2: 1280 x 960), or null.
  function paintingPng(bytes, scale) {
    return withBytes(bytes, (at, length) => {
      const size = Module._malloc(4);
      const png = Module._qd_painting_png(at, length, scale, size);
      const length2 = Module.HEAP32[size >> 2];
      Module._free(size);
      if (png === 0) return null;
      const copy = Module.HEAPU8.slice(png, png + length2);
      Module._free(png);
      return copy;
    });
  }

  const PICTURE_SIZES = { 0: '640 x 200', 2: '1280 x 960' };

  // The PNG size chosen beside the download button.
  function pictureKind() {
    return document.getElementById('png-size').value === '2' ? 'png2' : 'png';
  }

  // Downloads a painting file as it is, or as the PNG picture of the chosen size.
  function downloadPainting(bytes, name, kind) {
    if (kind === 'qd1') {
      download(bytes, name + '.QD1', 'application/octet-stream');
      say(name + '.QD1 downloaded (' + bytes.length.toLocaleString('en') + ' bytes).');
      return;
    }
    const scale = kind === 'png2' ? 2 : 0;
    const png = paintingPng(bytes, scale);
    if (!png) {
      say('The picture of ' + name + '.QD1 could not be made.');
      return;
    }
    download(png, name + '.PNG', 'image/png');
    say(name + '.PNG downloaded (' + PICTURE_SIZES[scale] + ' pixels, ' +
      png.length.toLocaleString('en') + ' bytes).');
  }

  // The painting file comes from the program, at its next wait for a key or for the music: the
  // file a save would write now, whatever is on the screen.
  page.deliverPainting = function (bytes, name) {
    const kind = page.downloadWaiting;
    if (!kind) return;
    page.downloadWaiting = null;
    if (bytes.length === 0) {
      say('There is no painting on the screen now.');
      return;
    }
    downloadPainting(bytes, name || 'UNTITLED', kind);
  };

  function askForPainting(kind) {
    if (page.restart) {
      say('There is no painting on the screen now.');
      return;
    }
    page.downloadWaiting = kind;
    page.requests |= PAINTING_REQUEST;
    wakeProgram();
  }

  document.getElementById('download-qd1').addEventListener('click', (e) => {
    afterButton(e.currentTarget);
    askForPainting('qd1');
  });

  document.getElementById('download-png').addEventListener('click', (e) => {
    afterButton(e.currentTarget);
    askForPainting(pictureKind());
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

  // The page's questions to the user; the tests answer them themselves.
  page.ask = (question) => window.confirm(question);

  // Beside the folder, in the page's memory only.
  const SCRATCH_PNG = '/upload.png';
  const SCRATCH_PAINTING = '/upload.QD1';

  // A copy of the text in the program's memory, for the program's functions; the caller frees it.
  function cString(text) {
    const bytes = new TextEncoder().encode(text);
    const at = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, at);
    Module.HEAPU8[at + bytes.length] = 0;
    return at;
  }

  function importPng(bytes, nearest) {
    Module.FS.writeFile(SCRATCH_PNG, bytes);
    const png = cString(SCRATCH_PNG);
    const painting = cString(SCRATCH_PAINTING);
    const answer = Module._qd_import_png(png, painting, nearest ? 1 : 0);
    Module._free(png);
    Module._free(painting);
    const text = Module.UTF8ToString(answer);
    Module._free(answer);
    return text;
  }

  function pixelsText(count) {
    return count.toLocaleString('en') + (count === 1 ? ' pixel' : ' pixels');
  }

  // A PNG picture made into a painting file by the desktop import's rules: the file's bytes, or
  // null when it is refused (the status line says why).
  function paintingOfPng(fileName, bytes) {
    let answer = importPng(bytes, false);
    let changed = 0;
    const colours = /^colours (\d+) (\d+) (\d+) ([0-9A-F]{6})$/.exec(answer);
    if (colours) {
      const count = Number(colours[1]);
      const what = pixelsText(count) + (count === 1 ? ' is' : ' are') +
        ' not of the 16 colours, the first at (' + colours[2] + ', ' + colours[3] + ') in #' +
        colours[4];
      if (!page.ask(fileName + ': ' + what + '. Take the nearest of the 16 colours for ' +
          (count === 1 ? 'it?' : 'them?'))) {
        say(fileName + ' was not added: ' + what + '.');
        return null;
      }
      answer = importPng(bytes, true);
      const counted = /^changed (\d+)$/.exec(answer);
      if (counted) {
        changed = Number(counted[1]);
        answer = '';
      }
    }
    if (answer) {
      say(fileName + ' was not added: ' + answer);
      return null;
    }
    const painting = Module.FS.readFile(SCRATCH_PAINTING);
    Module.FS.unlink(SCRATCH_PAINTING);
    return { bytes: painting, changed: changed };
  }

  function isPng(bytes) {
    return bytes.length >= 8 && bytes[0] === 0x89 && bytes[1] === 0x50 && bytes[2] === 0x4E &&
      bytes[3] === 0x47;
  }

  page.addPainting = function (fileName, bytes) {
    const name = folderName(fileName);
    let changed = 0;
    if (isPng(bytes)) {
      const imported = paintingOfPng(fileName, bytes);
      if (!imported) return Promise.resolve(false);
      bytes = imported.bytes;
      changed = imported.changed;
    }
    const problem = paintingProblem(bytes);
    if (problem) {
      say(fileName + ' was not added: ' + problem);
      return Promise.resolve(false);
    }
    const path = FOLDER + '/' + name;
    if (Module.FS.analyzePath(path).exists &&
        !page.ask('The folder has a painting named ' + name + ' already. Replace it?')) {
      say(fileName + ' was not added.');
      return Promise.resolve(false);
    }
    Module.FS.writeFile(path, bytes);
    return storeFile(path).then(() => {
      page.updateGallery();
      say(name + ' is in your paintings folder: load it from the Files Menu.' +
        (changed ? ' ' + pixelsText(changed) + ' of the painting took the nearest of the 16 ' +
          'colours.' : ''));
      return true;
    }, (error) => {
      // The folder goes back to what the storage holds.
      say(name + ' was not added: ' + storageReason(error) + '.');
      return readFolder().catch(() => {}).then(() => false);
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

  // The page, the program and the icons stay in the browser for the next visit without the server.
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.error('The page cannot be kept for use without the server: ' + reasonOf(error));
    });
  }

  canvas.addEventListener('mousedown', () => canvas.focus());
  canvas.focus();

  // ---- Pointer ----

  // The mouse and a finger on the canvas, as pixels of the 640 x 200 picture; they go to the
  // program in order with the keys. The canvas has the picture's own 4:3 shape, so all of it is
  // picture. Kinds and buttons are numbered as the program's PointerEvent numbers them.
  const PRESS = 0;
  const RELEASE = 1;
  const MOVE = 2;
  const WHEEL_UP = 3;
  const WHEEL_DOWN = 4;
  const LEFT = 0;
  const RIGHT = 1;
  const LONG_PRESS_MS = 500;

  function planePoint(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((clientX - r.left) * WIDTH / r.width);
    const y = Math.floor((clientY - r.top) * HEIGHT / r.height);
    return x >= 0 && y >= 0 && x < WIDTH && y < HEIGHT ? [x, y] : null;
  }

  function point(kind, button, at, secondClick, leftHeld) {
    if (!at) return;
    page.keys.push({ pointer: [kind, button, at[0], at[1], secondClick ? 1 : 0, leftHeld ? 1 : 0] });
    page.pointerSent += 1;
    wakeProgram();
  }

  page.takePointer = function () {
    return page.pointer;
  };

  canvas.addEventListener('mousedown', (e) => {
    if (e.button !== 0 && e.button !== 2) return;
    startAudio();
    point(PRESS, e.button === 2 ? RIGHT : LEFT, planePoint(e.clientX, e.clientY),
      e.button === 0 && e.detail >= 2, false);
  });
  canvas.addEventListener('mouseup', (e) => {
    if (e.button !== 0 && e.button !== 2) return;
    point(RELEASE, e.button === 2 ? RIGHT : LEFT, planePoint(e.clientX, e.clientY), false, false);
  });
  canvas.addEventListener('mousemove', (e) => {
    canvas.style.cursor = '';
    point(MOVE, LEFT, planePoint(e.clientX, e.clientY), false, (e.buttons & 1) !== 0);
  });
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    if (e.deltaY === 0) return;
    point(e.deltaY < 0 ? WHEEL_UP : WHEEL_DOWN, LEFT, planePoint(e.clientX, e.clientY));
  }, { passive: false });
  // The right button is the program's, not the page's menu.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // One finger: a tap is a left click, a long press a right click, a moving finger drags with
  // the left button held. The page neither scrolls nor zooms under it (touch-action: none).
  let finger = null;
  function fingerOf(e) {
    if (!finger) return null;
    return Array.from(e.changedTouches).find((t) => t.identifier === finger.id) || null;
  }
  canvas.addEventListener('touchstart', (e) => {
    e.preventDefault();
    if (finger || e.changedTouches.length === 0) return;
    const t = e.changedTouches[0];
    const at = planePoint(t.clientX, t.clientY);
    if (!at) return;
    canvas.focus();
    startAudio();
    finger = { id: t.identifier, start: at, at: at, dragging: false, done: false, timer: null };
    const pressed = finger;
    finger.timer = setTimeout(() => {
      if (pressed.dragging || pressed.done) return;
      pressed.done = true;
      point(PRESS, RIGHT, pressed.start);
      point(RELEASE, RIGHT, pressed.start);
    }, LONG_PRESS_MS);
  }, { passive: false });
  canvas.addEventListener('touchmove', (e) => {
    e.preventDefault();
    const t = fingerOf(e);
    if (!t || finger.done) return;
    const at = planePoint(t.clientX, t.clientY);
    if (!at || (at[0] === finger.at[0] && at[1] === finger.at[1])) return;
    if (!finger.dragging) {
      clearTimeout(finger.timer);
      finger.dragging = true;
      point(PRESS, LEFT, finger.start);
    }
    finger.at = at;
    point(MOVE, LEFT, at, false, true);
  }, { passive: false });
  function fingerUp(e) {
    e.preventDefault();
    if (!fingerOf(e)) return;
    clearTimeout(finger.timer);
    if (finger.dragging) {
      point(RELEASE, LEFT, finger.at);
    } else if (!finger.done) {
      point(PRESS, LEFT, finger.start);
      point(RELEASE, LEFT, finger.start);
    }
    finger = null;
  }
  canvas.addEventListener('touchend', fingerUp, { passive: false });
  canvas.addEventListener('touchcancel', fingerUp, { passive: false });

  window.Module = {
    qd: page,
    preRun: [mountFolder],
    onRuntimeInitialized: () => {
      programButtons(true);
      page.updateGallery();
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => say('The program stopped: ' + what),
  };
})();
