"use strict";
// Drive C of the page, kept in the browser's IndexedDB: a file under its path, a directory under
// its path and "/" (with no data), so that a reload finds the disk as far as a run wrote it.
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
    });
  }
  async function allEntries() {
    const d = await db();
    return new Promise((resolve, reject) => {
      const entries = [];
      const cursor = d.transaction("C").objectStore("C").openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { resolve(entries); return; }
        entries.push({ path: c.key, data: c.value });
        c.continue();
      };
      cursor.onerror = () => reject(cursor.error);
    });
  }
  // A folder is kept under its path and "/", with no data.
  const storeKey = (path, data) => (data === null ? path + "/" : path);
  async function keep(path, data) {
    const kept = await transact("readwrite", (store) => { store.put(data, storeKey(path, data)); });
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
  // the browser kept it.
  function replace(entries) {
    return transact("readwrite", (store) => {
      store.clear();
      for (const e of withFolders(entries)) store.put(e.data, storeKey(e.path, e.data));
    });
  }
  const clear = () => transact("readwrite", (store) => { store.clear(); });

  return { entries: allEntries, withFolders, keep, replace, clear };
})();
