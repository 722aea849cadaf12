/*
 * Keeps chosen files of the in-memory file system in the browser's local storage, so that they
 * outlast the page. KeepFile and ForgetFile turn a path into an absolute, normalised name, and the
 * JavaScript functions store or remove the text under that name behind a fixed prefix.
 * RestoreKeptFiles walks those keys and writes the files back, replacing whatever is at the same
 * paths, so it has to run before anything reads them.
 */
#include "platform/web/BrowserStorage.h"

#include <emscripten.h>

#include "platform/Log.h"

namespace {

// Bytes travel as one character per byte (0..255): local storage holds text.
EM_JS(int, mm_keep_file, (const char* path), {
    var name = UTF8ToString(path);
    var bytes;
    try {
        bytes = FS.readFile(name);
    } catch (e) {
        return -2;
    }
    var text = "";
    for (var i = 0; i < bytes.length; i += 8192)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    try {
        window.localStorage.setItem('mindsmasher:' + name, text);
    } catch (e) {
        // Only a full storage gives -1; other refusals give 0, which KeepFile handles in its
        // default case.
        return e && e.name === 'QuotaExceededError' ? -1 : 0;
    }
    return 1;
});

EM_JS(void, mm_forget_file, (const char* path), {
    try {
        window.localStorage.removeItem('mindsmasher:' + UTF8ToString(path));
    } catch (e) {
    }
});

EM_JS(int, mm_restore_files, (), {
    var storage;
    try {
        storage = window.localStorage;
        if (!storage) return -1;
    } catch (e) {
        return -1;
    }
    var restored = 0;
    for (var i = 0; i < storage.length; i++) {
        var key = storage.key(i);
        // Kept names are absolute, so a slash follows the prefix; other keys of the same origin
        // are skipped.
        if (!key || key.indexOf('mindsmasher:/') !== 0) continue;
        var name = key.substring('mindsmasher:'.length);
        var text = storage.getItem(key) || "";
        var bytes = new Uint8Array(text.length);
        // Undoes the one character per byte packing: byte 200 was stored as character 200 and
        // comes back as 200.
        for (var j = 0; j < text.length; j++) bytes[j] = text.charCodeAt(j) & 255;
        try {
            var slash = name.lastIndexOf('/');
            // "/save/a.txt" has its last slash at 5 and needs "/save" made first; "/a.txt" has it
            // at 0, and the root already exists.
            if (slash > 0) FS.mkdirTree(name.substring(0, slash));
            FS.writeFile(name, bytes);
            restored++;
        } catch (e) {
            err('browser storage: cannot restore ' + name + ': ' + e);
        }
    }
    return restored;
});

}  // namespace

namespace engine::web {

bool KeepFile(const std::filesystem::path& file, std::string& why) {
    const std::string name = std::filesystem::absolute(file).lexically_normal().string();
    // /tmp is scratch, as on a desktop: a recorded game or a handed file there
    // must not fill the page's storage nor come back on the next visit.
    if (name.rfind("/tmp/", 0) == 0) return true;
    switch (mm_keep_file(name.c_str())) {
        case 1: return true;
        case -1: why = "the browser's storage is full"; return false;
        case -2: why = "cannot read " + name + " back to keep it"; return false;
        default: why = "the browser refuses to keep it (its storage is turned off)"; return false;
    }
}

// The name must be built exactly as in KeepFile, or the key would not match and the entry would
// stay.
void ForgetFile(const std::filesystem::path& file) {
    mm_forget_file(std::filesystem::absolute(file).lexically_normal().string().c_str());
}

int RestoreKeptFiles() {
    const int n = mm_restore_files();
    if (n < 0) Debug::LogWarning("browser storage: not available; nothing is kept after this page closes");
    else Debug::Log("browser storage: " + std::to_string(n) + " kept file" + (n == 1 ? "" : "s") + " restored");
    return n;
}

}  // namespace engine::web
