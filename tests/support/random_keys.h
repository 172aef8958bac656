#pragma once
// The keys random play draws from, for each program: every key the program takes,
// except those that would end it early where the program allows that to be avoided.
// The random play tests and the tests of games continued from a save share them.
#include <string>
#include <vector>

namespace gamepack::testing {

// Every key the game takes except Escape, which leaves for the farewell at most
// questions; orders and field input come more often than the rest.
inline const std::vector<std::string>& kravidon_random_keys() {
    static const std::vector<std::string> keys = {
        "\"n\"",
        "\"r\"",
        "\"l\"",
        "\"e\"",
        "\"p\"",
        "\"t\"",
        "\"d\"",
        "\"s\"",
        "\"c\"",
        "\"m\"",
        "\"a\"",
        "\"g\"",
        "\"x\"",
        "\"y\"",
        "\"?\"",
        "\"1\"",
        "\"2\"",
        "\"3\"",
        "\"4\"",
        "\"5\"",
        "\"6\"",
        "\"7\"",
        "\"8\"",
        "\"9\"",
        "\"0\"",
        "\".\"",
        "\"-\"",
        "<Enter>",
        "<Enter>",
        "<Enter>",
        "<Enter>",
        "<Tab>",
        "<S-Tab>",
        "<BS>",
        "<C-End>",
        "<Space>",
        "\"aye\"",
        "<Del>",
        "<Up>",
        "\"*\"",
        // The volunteer's answer, often enough that most runs go on to another mission.
        "\"aye\" <Enter>",
        "\"aye\" <Enter>",
        "\"aye\" <Enter>",
        "\"aye\" <Enter>",
        "<S-Tab>",
    };
    return keys;
}

// Every key the game, the score box and the questions take, except those that end
// the program at the play-again question (N and Esc), so the whole span is played.
inline const std::vector<std::string>& rollgrid_random_keys() {
    static const std::vector<std::string> keys = {
        "<Up>",    "<Down>",  "<Left>", "<Right>", "<Home>", "<End>",   "<PgUp>",  "<PgDn>",
        "<Up>",    "<Down>",  "<Left>", "<Right>", "<Tab>",  "<S-Tab>", "<Space>", "<Space>",
        "<Enter>", "<Enter>", "\"y\"",  "\"Y\"",   "<BS>",   "<Del>",   "<Ins>",   "<F1>",
        "\"a\"",   "\"Q\"",   "\"7\"",  "\",\"",   "\" \"",  "<Home>",
    };
    return keys;
}

// Every key play and the questions take, except those that end the program at the
// play-again question (N and Esc), so the whole span is played. Shift+Tab comes more
// often than Tab, so the pace drifts towards its slow end rather than to no pace at
// all.
inline const std::vector<std::string>& turngate_random_keys() {
    static const std::vector<std::string> keys = {
        "<Up>",    "<Down>",  "<Left>",  "<Right>", "<Home>",  "<End>", "<PgUp>",
        "<PgDn>",  "<Up>",    "<Down>",  "<Left>",  "<Right>", "<Up>",  "<Down>",
        "<Left>",  "<Right>", "<Space>", "\"s\"",   "\"S\"",   "<Tab>", "<S-Tab>",
        "<S-Tab>", "<Enter>", "\"y\"",   "\"a\"",   "\"7\"",   "<F1>",  "<Del>",
    };
    return keys;
}

// Every key the questions and the cell cursor take, and left clicks on the board (a
// move, a press, a release), except those that would end the program at "Are you ready
// to play" (N, the right button) and Esc.
inline std::vector<std::string> ecorama_random_keys() {
    std::vector<std::string> k = {
        "<Up>",    "<Down>",  "<Left>",  "<Right>", "<Home>",  "<End>", "<PgUp>", "<PgDn>",
        "<Up>",    "<Down>",  "<Left>",  "<Right>", "<Home>",  "<End>", "<PgUp>", "<PgDn>",
        "<Enter>", "<Enter>", "<Enter>", "<Enter>", "<Space>", "\"y\"", "\"y\"",  "\"Y\"",
        "\"1\"",   "\"2\"",   "\"3\"",   "\"4\"",   "\"a\"",   "<BS>",  "<F1>",   "\"n\"",
    };
    const int points[][2] = {{60, 40}, {200, 120}, {330, 200}, {480, 260}, {100, 250}, {400, 60}};
    for (const auto& p : points) {
        const std::string at = std::to_string(p[0]) + " " + std::to_string(p[1]);
        k.push_back("mouse " + at + " 0");
        k.push_back("mouse " + at + " 1 mouse " + at + " 0");
    }
    return k;
}

}  // namespace gamepack::testing
