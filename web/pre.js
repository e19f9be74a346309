// Runs inside the game's module before main(): the persistent data folder is /data, kept in the
// browser's IndexedDB, and is filled from there before the game reads its store.
Module["preRun"] = [].concat(Module["preRun"] || []);
Module["preRun"].push(function () {
  ENV["XDG_DATA_HOME"] = "/data";
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("data-folder");
  FS.syncfs(true, function (err) {
    if (err) console.error("storage: cannot read the saved data folder (" + err + "); starting without it");
    removeRunDependency("data-folder");
  });
});
