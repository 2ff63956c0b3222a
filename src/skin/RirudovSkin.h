#pragma once

#include <platform/graphics/Bitmap.h>
#include <platform/graphics/Colors.h>
#include <platform/graphics/UniqueRegion.h>

// A bitmap that keeps the region of all its pixels not of its invisible
// colour. Every change of the picture rebuilds the region before OnChange is
// called; getRegion hands out a copy for the caller to keep or give away.
class TRirudovSkin : public platform::TBitmap {
public:
    TRirudovSkin();
    // Shows an error box, "TRirudovSkin.destroy: DeleteObject failed.", when
    // the kept region cannot be released: a destructor has no caller to hand
    // the failure to.
    ~TRirudovSkin() override;

    // From another skin: its picture, region and invisible colour, the
    // region copied as it is. From any other bitmap: its picture, and the
    // region rebuilt with this skin's invisible colour.
    void Assign(const platform::TBitmap* source) override;

    // A new region equal to the kept one; the caller owns it.
    platform::UniqueRegion getRegion();

    // Pixels of this colour lie outside the region. Changing it alone does
    // not rebuild the region; assigning the mask again does.
    platform::TColor InvisibleColor = platform::clFuchsia;

protected:
    void Changed() override;

    // The region of the current picture, owned by the skin.
    platform::UniqueRegion Region;
    // After an empty picture, the empty region made for it, which getRegion
    // hands out while no region is kept. A build or an assignment keeps its
    // scratch region to itself.
    platform::UniqueRegion WorkRegion;
    // False for the one change after Assign from another skin, which has
    // brought its region along.
    bool Recalculate = true;

private:
    void calculateRegion();
};
