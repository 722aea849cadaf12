#pragma once
// Font sizes for labels: one shared size for a group, or a size from the
// screen width.
#include <string>
#include <vector>

#include "platform/Object.h"

namespace engine {
class Text;
class Canvas;
}  // namespace engine

// Gives a group of labels the largest font size at which every one still fits
// its own box, so a row of buttons looks alike in every language. Repeated
// every frame, so a new language or text takes effect at once.
class SameBestFit : public engine::Component {
public:
    int minTextSize = 10;
    int maxTextSize = 300;
    engine::Ref<engine::Canvas> canvas;  // none: the label's own canvas
    bool useChildrenTexts = false;
    std::vector<engine::Ref<engine::Text>> linkedTexts;
    std::string myTag;

    void Start() override;
    void Update() override { Fit(); }
    void Fit();

    // The font size every label gets from the best fits in layout pixels.
    static int CommonSize(const std::vector<int>& bestPixels, float scaleFactor);

private:
    std::vector<int> bests_;  // kept: Fit runs every frame
};

// Sets its label's font size to the screen width in pixels over DivideBy.
class TextSizeScript : public engine::Component {
public:
    int DivideBy = 20;
    int textsize = 0;
    void Start() override;

private:
    engine::Ref<engine::Text> text;
};

// The same for every label on this object and its active descendants.
class AllTextSizesScript : public engine::Component {
public:
    int DivideBy = 20;
    int textsize = 0;
    void Start() override;
    void SetNames();

private:
    std::vector<engine::Ref<engine::Text>> allNames;
};
