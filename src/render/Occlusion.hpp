#pragma once

#include <SDL2/SDL.h>
#include <span>
#include <vector>

namespace app {

// A draw of a frame as far as what it covers, on the canvas: the box it may touch, and the box
// of it that hides everything under it (empty: it hides nothing).
struct DrawCover {
    SDL_FRect box{};
    SDL_FRect opaque{};
};

// Window pixels [x0, x1) x [y0, y1), counted from the canvas's corner.
struct PixelBox {
    long x0 = 0;
    long y0 = 0;
    long x1 = 0;
    long y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long long area() const {
        return empty() ? 0 : static_cast<long long>(x1 - x0) * static_cast<long long>(y1 - y0);
    }
};

// The pixels whose centres lie in a box on the canvas, at scaleX, scaleY pixels a unit, once
// clipped to the canvas (0, 0, canvasW, canvasH) and grown by `grow` pixels each way (shrunk,
// when it is below 0).
PixelBox CanvasPixels(const SDL_FRect& box, float canvasW, float canvasH, float scaleX,
                      float scaleY, float grow = 0);

// What of a draw can show once the later ones are painted.
struct DrawShows {
    enum class Part {
        Nothing, // every pixel it touches is painted over
        All,
        Box, // only the pixels of box: the rest is painted over
    };
    Part part = Part::All;
    PixelBox box;
};

// Works out which draws of a frame cannot show, by the painter's rule: a pixel is touched when
// its centre lies in a draw's box (clipped to the canvas, measured in pixels at the scale), and
// painted over when it lies in a later draw's opaque box. Each later opaque box is one rectangle
// test: it hides a draw when it holds all the draw still shows, and cuts off an end of it when
// it spans the draw's whole width or height, so that covers side by side hide what lies under
// them together; covers that make one box between them (tiles in a row) are joined into it. A small
// margin either way keeps a draw wherever rounding could bring any of it out from under its cover.
// Its storage is kept from frame to frame, so a steady frame allocates nothing.
class Occlusion {
public:
    // What shows of each of the draws (in the order drawn), valid until the next call. join:
    // whether covers that make one box are joined, which holds only where a draw paints the
    // pixels whose centres its box holds (the GPU renderers; SDL's software renderer rounds a
    // small piece to whole pixels, which can open a seam between two).
    std::span<const DrawShows> Resolve(std::span<const DrawCover> draws, float canvasW,
                                       float canvasH, float scaleX, float scaleY, bool join = true);

private:
    // Adds a cover, joined with those it makes one box with when `join`.
    void Keep(PixelBox cover, bool join);

    std::vector<PixelBox> covers_;
    std::vector<DrawShows> shows_;
};

} // namespace app
