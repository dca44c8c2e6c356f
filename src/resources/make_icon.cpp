// Writes the window icon, the picture built into the program, to an SVG file:
// the icon of the installed program's desktop entry.
//   make_icon OUTPUT.svg

#include <cstdio>

#include "resources/images_svg.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_icon OUTPUT.svg\n");
        return 2;
    }
    ResourceImageSvg icon;
    if (!FindResourceImageSvg("I0", icon))
    {
        std::fprintf(stderr, "make_icon: the program has no window icon\n");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out)
    {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(icon.svg.data(), 1, icon.svg.size(), out) == icon.svg.size();
    if (std::fclose(out) != 0 || !written)
    {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
