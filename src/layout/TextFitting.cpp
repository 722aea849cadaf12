/*
 * Sets label font sizes, either one size shared by a group or one derived from the screen width.
 * SameBestFit measures every linked label against its own box, takes the smallest result in layout
 * pixels, and converts it back to font units for the whole group. The two width-based scripts set
 * their sizes from Start.
 */
#include "layout/TextFitting.h"

#include <cmath>
#include <limits>

#include "platform/Screen.h"
#include "platform/UI.h"

using namespace engine;

namespace {
// Labels on this object and its active descendants, in hierarchy order.
std::vector<Ref<Text>> ActiveTexts(const GameObject* root) {
    std::vector<Ref<Text>> out;
    for (Text* t : root->GetComponentsInChildren<Text>(false)) out.emplace_back(t);
    return out;
}
// Whole pixels only: 1090 / 20 gives 54. A divisor of zero or less gives 0.
int WidthOver(int divideBy) { return divideBy > 0 ? Screen::width() / divideBy : 0; }
}  // namespace

void SameBestFit::Start() {
    // The list is taken once; labels added under this object later do not join the group.
    if (useChildrenTexts) linkedTexts = ActiveTexts(gameObject());
    Fit();
}

int SameBestFit::CommonSize(const std::vector<int>& bestPixels, float scaleFactor) {
    // Also the upper limit of the result in pixels, and what an empty list yields.
    int best = 1000;
    for (int s : bestPixels)
        if (s < best) best = s;
    // Written as a negation so that NaN is caught along with zero and negative scales.
    if (!(scaleFactor > 0)) return best;
    // Best fits of 30 and 24 pixels at scale 2 give font size 12; fractions are cut off so the
    // text still fits.
    const double f = static_cast<double>(best) / static_cast<double>(scaleFactor);
    return f >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(f);
}

void SameBestFit::Fit() {
    if (linkedTexts.empty()) return;
    std::vector<int>& bests = bests_;
    bests.clear();
    bests.reserve(linkedTexts.size());
    float scale = 1;
    for (const Ref<Text>& ref : linkedTexts) {
        const Text* t = ref.get();
        if (!t) continue;
        const engine::Canvas* c = canvas.get() ? canvas.get() : ui::CanvasOf(t->gameObject());
        scale = c ? c->scaleFactor() : 1;
        const RectTransform* rt = t->rectTransform();
        // A label without a rectangle gets a box so large that in practice maxTextSize sets the
        // limit.
        const Rect r = rt ? rt->rect() : Rect{0, 0, 1e6f, 1e6f};
        // The 1e-4 added before the floor below absorbs float error: 10 units at scale 0.9 come to
        // slightly under 9 and would otherwise drop to 8.
        const int units = TextMeasure::BestFit(t->text, t->fontStyle, {r.width, r.height}, minTextSize, maxTextSize, t->wrap);
        // Layout pixels, never rounded up: a size that is drawn must fit.
        bests.push_back(static_cast<int>(std::floor(static_cast<double>(units) * scale + 1e-4)));
    }
    if (bests.empty()) return;
    const int f = CommonSize(bests, scale);
    for (const Ref<Text>& ref : linkedTexts)
        if (Text* t = ref.get()) {
            t->resizeTextForBestFit = false;  // the group decides the size
            t->fontSize = f;
        }
}

void TextSizeScript::Start() {
    text = GetComponent<Text>();
    textsize = WidthOver(DivideBy);
    if (Text* t = text.get()) t->fontSize = textsize;
}

void AllTextSizesScript::Start() {
    // The size must be set first, since SetNames hands it to the labels.
    textsize = WidthOver(DivideBy);
    SetNames();
}

void AllTextSizesScript::SetNames() {
    // Collected afresh, so another call also reaches labels added or activated since.
    allNames = ActiveTexts(gameObject());
    for (const Ref<Text>& ref : allNames)
        if (Text* t = ref.get()) t->fontSize = textsize;
}
