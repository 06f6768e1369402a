"use strict";
// Drive C of the page, kept in the browser's IndexedDB: a file under its path, a directory under
// its path and "/" (with no data), so that a reload finds the disk as far as a run wrote it.
//
// Each directory made and each file closed by a run is committed before the program hears that
// it was kept: a browser says whether its quota takes a write only when the write's transaction
// commits, and tells a page nothing that foresees it (navigator.storage.estimate() does not see
// a quota set for testing, and its usage grows in steps unrelated to the data), so a write
// answered before its commit could let a program say "Install OK" over files the browser then
// refused. After a refusal every later write of the run fails too: C: holds exactly what the run
// wrote before the step that failed.
//
// Only the tab that holds drive C (the page's Web Lock "diskset-drive-c", taken by its
// withDriveC, which runs its work through `whileHeld`) writes to it: every write of another tab,
// or of this one outside its hold, is refused, whatever its buttons do.
const DriveC = (() => {
  let dbPromise = null;
  function db() {
    if (!dbPromise) {
      dbPromise = new Promise((resolve, reject) => {
        const open = indexedDB.open("diskset", 1);
        open.onupgradeneeded = () => open.result.createObjectStore("C");
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
    }
    return dbPromise;
  }
  async function transact(mode, work) {
    const d = await db();
    return new Promise((resolve) => {
      const tx = d.transaction("C", mode);
      let result;
      try { result = work(tx.objectStore("C")); } catch (e) { resolve(false); return; }
      tx.oncomplete = () => resolve(result === undefined ? true : result);
      tx.onabort = tx.onerror = () => resolve(false);
      // Committed at once, not when the browser next finds the transaction idle: a run waits
      // for each of its writes, and this halves the wait.
      if (tx.commit) tx.commit();
    });
  }
  async function allEntries() {
    const d = await db();
    return new Promise((resolve, reject) => {
      const store = d.transaction("C").objectStore("C");
      const keys = store.getAllKeys(), values = store.getAll();  // both in the keys' order
      values.onsuccess = () => resolve(keys.result.map((path, i) => ({ path, data: values.result[i] })));
      keys.onerror = values.onerror = () => reject(values.error || keys.error);
    });
  }
  // A folder is kept under its path and "/", with no data.
  const storeKey = (path, data) => (data === null ? path + "/" : path);

  // --- drive C for this tab alone ---
  // Whether this tab holds drive C: always where the browser has no Web Locks (a tab is all
  // there is), else only inside `whileHeld`, which the page calls once it holds the lock.
  const kNoLocks = !(navigator.locks && navigator.locks.request);
  let held = kNoLocks;
  // Runs `work` (async) as the tab that holds drive C: its writes are kept.
  async function whileHeld(work) {
    held = true;
    try {
      return await work();
    } finally {
      held = kNoLocks;
    }
  }

  // --- a run's writes ---
  let failedAt = null;  // the path of the first write of the run the browser refused

  function startRun() { failedAt = null; }
  // One directory made (data null) or one file written by the run: 1 once committed, 0 when
  // refused (by the browser, or because this tab does not hold drive C, or an earlier write of
  // the run was refused).
  async function put(path, data) {
    if (!held || failedAt !== null) return 0;
    const kept = await transact("readwrite", (store) => { store.put(data, storeKey(path, data)); });
    if (!kept) failedAt = path;
    return kept ? 1 : 0;
  }

  // C:'s entries as {path, data}, a folder's path without its "/" and with data null, every
  // folder there even where only its files were given.
  function withFolders(entries) {
    const out = entries.map((e) => ({ path: e.path.replace(/\/$/, ""), data: e.data }));
    const folders = new Set(out.filter((e) => e.data === null).map((e) => e.path));
    for (const e of entries) {
      const names = e.path.replace(/\/$/, "").split("/");
      for (let i = 1; i < names.length; i++) {
        const folder = names.slice(0, i).join("/");
        if (!folders.has(folder)) { folders.add(folder); out.push({ path: folder, data: null }); }
      }
    }
    return out;
  }

  // Drive C replaced by `entries` ({path, data}, a folder's data null), all or nothing; whether
  // the browser kept it (never, from a tab that does not hold drive C).
  function replace(entries) {
    if (!held) return Promise.resolve(false);
    return transact("readwrite", (store) => {
      store.clear();
      for (const e of withFolders(entries)) store.put(e.data, storeKey(e.path, e.data));
    });
  }
  const clear = () => replace([]);

  return {
    entries: allEntries, withFolders, replace, clear,
    whileHeld, get held() { return held; },
    startRun, put, get failedAt() { return failedAt; },
  };
})();
