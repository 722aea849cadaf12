// Build-time tool: draws the desktop icon from the game's own art, the menu's
// brain, at each size asked for, into the icon theme's folder layout.
// Usage: make_icons OUTDIR NAME SIZE...  writes OUTDIR/<SIZE>x<SIZE>/apps/NAME.png
#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "assets/Art.h"
#include "platform/Png.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: make_icons OUTDIR NAME SIZE...\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        int size = 0;
        const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        // Icon themes go up to 512 px; the art is meant to be looked at, not printed.
        if (ec != std::errc() || end != arg.data() + arg.size() || size < 16 || size > 1024) {
            std::cerr << "make_icons: not an icon size (16..1024): " << arg << "\n";
            return 2;
        }
        const std::filesystem::path dir = out / (arg + "x" + arg) / "apps";
        std::error_code fsError;
        std::filesystem::create_directories(dir, fsError);
        if (fsError) {
            std::cerr << "make_icons: cannot make " << dir.string() << ": " << fsError.message() << "\n";
            return 1;
        }
        const engine::Texture icon = assets::MenuBrainPicture(size);
        std::string why;
        if (!engine::WritePng((dir / (name + ".png")).string(), icon.width, icon.height, icon.rgba, why)) {
            std::cerr << "make_icons: " << why << "\n";
            return 1;
        }
    }
    return 0;
}
