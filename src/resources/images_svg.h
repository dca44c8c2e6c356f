#pragma once

#include <string>
#include <vector>

// The pictures of the command bar and the window icon as SVG text, built into
// the program. Window-free: the GUI side (resources/images.h) turns them into
// bitmaps. Pure functions of their arguments, safe on any thread.

struct ResourceImageSvg
{
    std::string svg; // a complete SVG document whose viewBox is 0 0 width height
    int width = 0;
    int height = 0;
};

// Fills `out` for a known image name (names are case-sensitive); false and
// `out` untouched for any other name.
bool FindResourceImageSvg(const std::string& name, ResourceImageSvg& out);

// Every name FindResourceImageSvg knows, in a fixed order.
std::vector<std::string> ResourceImageNames();
