#include "platform/web/WebClipboard.h"

#include <emscripten.h>

namespace {

// The text is never printed: only why the page refused it.
EM_JS(void, mm_copy_text, (const char* text), {
    const s = UTF8ToString(text);
    const refused = function(e) { console.log('cannot use the clipboard: ' + ((e && e.name) || 'refused')); };
    try {
        if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(s).catch(refused);
        else refused({ name: 'no clipboard in this page' });
    } catch (e) {
        refused(e);
    }
});

}  // namespace

namespace engine::web {

void CopyText(const std::string& text) { mm_copy_text(text.c_str()); }

}  // namespace engine::web
