#pragma once

#include "Draw.h"
#include "Kit.h"

#include <string>
#include <vector>

namespace artgen {

// One art file: its symbols by linkage name (and the private symbols they share).
struct ArtFile {
    std::string name;
    json symbols = json::object();
    // A symbol takes its whole box: a clear fill under its drawing makes its bounds, and the area
    // it is hit on, the size it is drawn at.
    void add(const std::string& symbol, const Sym& body);
};

// One PNG picture: a symbol body drawn at its size.
struct Picture {
    std::string file; // without ".png"
    int width = 0;
    int height = 0;
    Sym body;
};

ArtFile interfaceArt();
ArtFile cardArt();
ArtFile popupArt();
std::vector<ArtFile> effectArt(); // the dice, the booster portal and the duel effects
std::vector<Picture> pictures();
// The tutorial's animation, shipped as its own asset pack rather than in the art folder.
ArtFile tutorialArt();

// Shared pieces of the art files.
// An empty named holder that code fills (avatars, slots, icons).
json holder(const std::string& name, double x, double y);
// A transparent tap area.
json tapZone(const std::string& name, double x, double y, double w, double h);
// The six colour frames of the menu panel, drawn at w x h (the labels of clipFondMenu).
Sym colourPanel(double w, double h, double r);
// A plate as a named child at (x, y).
json plateChild(const std::string& name, double x, double y, double w, double h, const TextStyle& st,
                const std::string& sample);
// A one-field text plate: its text field "txt" is the plate's look.
Sym plateOf(double w, double h, const TextStyle& s, const std::string& sample, bool input = false,
            const std::string& field = "txt");

} // namespace artgen
