/*
 * Builds bitmap bundles, bitmaps and icons from SVG resources found by name. Each builds on the
 * one before, and an unknown name gives an empty result rather than an error.
 */
#include "resources/images.h"

#include "resources/images_svg.h"

wxBitmapBundle ResourceBitmapBundle(const wxString& name)
{
    ResourceImageSvg image;
    if (!FindResourceImageSvg(name.utf8_string(), image))
        return wxBitmapBundle();
    return wxBitmapBundle::FromSVG(image.svg.c_str(), wxSize(image.width, image.height));
}

wxBitmap ResourceBitmap(const wxString& name)
{
    const wxBitmapBundle bundle = ResourceBitmapBundle(name);
    if (!bundle.IsOk())
        return wxBitmap();
    // The default size comes from the width and height recorded with the SVG resource.
    return bundle.GetBitmap(bundle.GetDefaultSize());
}

wxIcon ResourceIcon(const wxString& name)
{
    const wxBitmap bitmap = ResourceBitmap(name);
    wxIcon icon;
    if (bitmap.IsOk())
        icon.CopyFromBitmap(bitmap);
    return icon;
}
