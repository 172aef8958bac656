// The Biosphere: the game screen, the cell geometry, the generation of a board with its
// coast, the neighbour rule and the cell under a pixel.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "console/numfmt.h"
#include "ecorama/ecorama.h"

namespace gamepack {

using namespace ecorama;

namespace ecorama {

// Even rows sit 32 pixels, half the 64-pixel column pitch, to the right of odd ones, so the rows
// interlock. Row 1, column 1 is centred at (35, 20) and row 2, column 1 at (67, 34).
Point centre(int row, int column) {
    const int e = row % 2 == 0 ? 1 : 0;
    return {35 + 64 * (column - 1) + 32 * e, 20 + 14 * (row - 1)};
}

// Neighbouring cells share their edges exactly: the bottom edge at y + 14 is the top edge of the
// cell two rows down, whose centre lies 28 lower. A change to these offsets has to keep in step
// with the pitch in centre(), or gaps open and the fills leak.
void draw_outlines(GraphicsScreen& g, int colour) {
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            const Point p = centre(r, c);
            const int x = p.x, y = p.y;
            g.line(x - 9, y - 14, x + 9, y - 14, colour);
            g.line(x - 9, y - 14, x - 23, y, colour);
            g.line(x + 9, y - 14, x + 23, y, colour);
            g.line(x - 23, y, x - 9, y + 14, colour);
            g.line(x + 23, y, x + 9, y + 14, colour);
            g.line(x - 9, y + 14, x + 9, y + 14, colour);
        }
    }
}

namespace {

constexpr int kW = GraphicsScreen::kWidth, kH = GraphicsScreen::kHeight;

// For every pixel, the cell ((row - 1) * 8 + column) it belongs to: the cell whose drawn
// outline encloses it, or the nearest centre in screen proportions (a pixel is 1.37
// times as tall as it is wide on the 4:3 monitor).
const std::vector<uint8_t>& cell_table() {
    // Built by the first caller and only read after that; call_once keeps two threads from
    // building it together.
    static std::vector<uint8_t> table;
    static std::once_flag once;
    std::call_once(once, [] {
        // A screen of its own, so that the outlines drawn for the table never touch the picture of
        // the game.
        GraphicsScreen g;
        draw_outlines(g, 15);
        table.assign(static_cast<size_t>(kW) * kH, 0);
        std::vector<int> stack;
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                // Labels start at 1 because 0 marks a pixel not yet assigned; kRows * kColumns has
                // to fit in a uint8_t.
                const uint8_t label = static_cast<uint8_t>((r - 1) * kColumns + c);
                const Point s = centre(r, c);
                stack.assign(1, s.y * kW + s.x);
                table[static_cast<size_t>(s.y * kW + s.x)] = label;
                while (!stack.empty()) {
                    const int at = stack.back();
                    stack.pop_back();
                    const int x = at % kW, y = at / kW;
                    // Only the four direct neighbours are followed: a diagonal step could slip
                    // through the sloping edges.
                    const int next[4] = {x + 1 < kW ? at + 1 : -1, x > 0 ? at - 1 : -1,
                                         y + 1 < kH ? at + kW : -1, y > 0 ? at - kW : -1};
                    for (const int n : next) {
                        if (n < 0 || table[static_cast<size_t>(n)] != 0) continue;
                        if (g.point(n % kW, n / kW) == 15) continue;
                        table[static_cast<size_t>(n)] = label;
                        stack.push_back(n);
                    }
                }
            }
        }
        constexpr double kTall = 640.0 * 3.0 / (350.0 * 4.0);
        // The fill leaves the outlines themselves and the margins around the board at 0; these
        // pixels go to the nearest centre.
        for (int y = 0; y < kH; ++y) {
            // Rounds to the nearest row of centres, so that five rows at most need searching: y =
            // 26 gives row 1, y = 27 gives row 2.
            const int near_row = std::clamp((y - 20 + 7) / 14 + 1, 1, kRows);
            for (int x = 0; x < kW; ++x) {
                uint8_t& cell = table[static_cast<size_t>(y * kW + x)];
                if (cell != 0) continue;
                double best = 1e18;
                for (int r = std::max(1, near_row - 2); r <= std::min(kRows, near_row + 2); ++r) {
                    for (int c = 1; c <= kColumns; ++c) {
                        const Point p = centre(r, c);
                        const double dx = x - p.x, dy = (y - p.y) * kTall;
                        const double d = dx * dx + dy * dy;
                        // The strict comparison gives a tie to the lower row, then to the lower
                        // column.
                        if (d < best) {
                            best = d;
                            cell = static_cast<uint8_t>((r - 1) * kColumns + c);
                        }
                    }
                }
            }
        }
    });
    return table;
}

}  // namespace

// A position off the screen counts as the nearest pixel on its border. The table holds no 0 once
// built, so the label can be undone directly: with 8 columns, 10 becomes row 2, column 2.
CellRef cell_of(int x, int y) {
    x = std::clamp(x, 0, kW - 1);
    y = std::clamp(y, 0, kH - 1);
    const uint8_t cell = cell_table()[static_cast<size_t>(y * kW + x)];
    return {(cell - 1) / kColumns + 1, (cell - 1) % kColumns + 1};
}

}  // namespace ecorama

namespace {

const std::array<const char*, 8> kSpinLabels{
    " HARVEST ", "  [ 1 ]  ", "  [ 2 ]  ", "  [ 3 ]  ",
    "  [ 4 ]  ", "  [ 5 ]  ", "  [ 6 ]  ", " FAMINE  ",
};

// The cell whose coast probe is at p, or row 0 when p is no cell's probe.
CellRef cell_of_probe(Point p) {
    // Undoes the probe's offset, 8 left of the centre and 13 above it, then inverts centre(). The
    // point (59, 21) becomes (67, 34), which is row 2, column 1.
    const int x = p.x + 8, y = p.y + 13;
    if ((y - 20) % 14 != 0 || y < 20) return {};
    const int r = (y - 20) / 14 + 1;
    if (r < 1 || r > kRows) return {};
    const int e = r % 2 == 0 ? 1 : 0;
    const int dx = x - 35 - 32 * e;
    if (dx < 0 || dx % 64 != 0) return {};
    const int c = dx / 64 + 1;
    if (c < 1 || c > kColumns) return {};
    return {r, c};
}

}  // namespace

const char* ecorama::spin_label(int index) {
    // The mask wraps the index into the table: 8 gives the first label and -1 the last.
    return kSpinLabels[static_cast<size_t>(index & 7)];
}

int Ecorama::zone_pixel_colour(int row, int column) const {
    const Point p = zone_pixel(row, column);
    return pc.graphics().point(p.x, p.y);
}

// Each frame is drawn before its paint, since the fill spreads until it meets colour 15. The
// board's field starts as water, and generate_once() lays the cells over it.
void Ecorama::DRAWGAMESCREEN() {
    pc.locate({}, {}, 0);
    pc.color(7, 0);
    pc.cls();
    rack_drawn_ = false;
    GraphicsScreen& g = pc.graphics();
    g.box(553, 0, 639, 138, 15);
    g.line(638, 1, 638, 137, 15);
    g.box(559, 12, 632, 126, 15);
    g.paint(554, 2, 7, 15);
    g.box(0, 0, 552, 292, 15);
    g.paint(2, 2, kWater, 15);
}

void Ecorama::write_spin_labels() {
    for (int k = 0; k < 8; ++k) {
        pc.color(kZones[static_cast<size_t>(k)].colour, 0);
        at(k + 2, 71, kSpinLabels[static_cast<size_t>(k)]);
    }
}

// The screen is working memory here: the coast walks read pixels to learn what is already water,
// and zone_ is kept in step with each fill. The outlines must come first, as colour 0 is the
// border that holds every paint inside its cell.
void Ecorama::generate_once() {
    GraphicsScreen& g = pc.graphics();
    // 1-2: the outlines and the fills of the six zones.
    write_spin_labels();
    draw_outlines(g, 0);
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            DRAWCELL(draws_);
            const int colour = kZones[static_cast<size_t>(draws_[6])].colour;
            const Point s = fill_seed(r, c);
            g.paint(s.x, s.y, colour, 0);
            zone_[r][c] = colour;
        }
    }
    active_cells_ = kCells;

    // 3: the coast.
    Random& random = pc.random();
    const int seeds = random.draw_between(9, 5, 8) + 5;
    coast_log_.clear();
    // Turns one cell to water on the screen and in zone_, logs it for its walk, and takes it off
    // the active count.
    auto flood = [&](Point p, int walk, bool seed) {
        g.paint(p.x, p.y, kWater, 0);
        const CellRef cell = cell_of_probe(p);
        if (cell.row != 0) zone_[cell.row][cell.column] = kWater;
        coast_log_.push_back({walk, seed, cell});
        --active_cells_;
    };
    for (int k = 1; k <= seeds; ++k) {
        int r0 = 0, c0 = 0;
        for (;;) {
            r0 = random.draw_between(22, 1, 19) - 1;
            c0 = random.draw_between(10, 1, 8) - 1;
            // Moves the seed to the rim, odd walks favouring the sides and even ones the top and
            // bottom. A draw of row 9, column 4 (from 0) becomes (9, 7) for an odd k and (18, 4)
            // for an even one.
            if (k % 2 == 1 && r0 > 0 && r0 < 18) c0 = c0 > 3 ? 7 : 0;
            if (c0 > 0 && c0 < 7) r0 = r0 > 8 ? 18 : 0;
            if (k % 2 == 0 && r0 > 0 && r0 < 18) c0 = c0 > 3 ? 7 : 0;
            // Because of the half-column shift, these side cells lie one step in from the rim, so
            // the seed is drawn again.
            const bool off_edge = (r0 % 2 == 1 && c0 == 0) || (r0 % 2 == 0 && c0 == 7);
            if (!off_edge) break;
        }
        Point p = coast_probe(r0 + 1, c0 + 1);
        // A seed that falls on water still uses up its turn, so there can be fewer walks than
        // seeds.
        if (g.point(p.x, p.y) == kWater) continue;
        flood(p, k, true);
        DRAWEVENT(draw_limit_, draws_);
        int length = static_cast<int>(draws_[3]);
        do {
            DRAWCELL(draws_);
            const Point step = kDirectionOffsets[static_cast<size_t>(draws_[6])];
            const Point q{p.x + step.x, p.y + step.y};
            const int colour = g.point(q.x, q.y);
            // Stopping at water keeps a cell from being flooded, and counted off, twice.
            if (colour == kWater || colour < 1 || cell_of_probe(q).row == 0) {
                length = 0;
            } else {
                p = q;
            }
            if (length > 0) {
                flood(p, k, false);
                --length;
            }
        } while (length != 0);
    }

    // 4.
    pc.color(7, 0);
    at(22, 1, "There are" + number_item(active_cells_) + "active bio-zones.");

    // 5. The markers of the game before are painted over; their digits go too.
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            // Must run before owner_ is overwritten below, as the old owner tells which cells
            // still show a digit.
            if (owner_[r][c] >= 1 && owner_[r][c] <= kMaxPlayers) clear_digit(r, c, zone_[r][c]);
            size_[r][c] = 0;
            const Point p = centre(r, c);
            // Water cells carry kWater as their owner.
            owner_[r][c] = g.point(p.x, p.y) == kWater ? kWater : 0;
        }
    }
}

// Only the answer "N" generates another board; any other accepts this one.
void Ecorama::GENERATEBOARD() {
    for (;;) {
        generate_once();
        pc.color(15, 0);
        at(25, 10, "Is the Ecorama Biosphere satisfactory");
        ask();
        if (last_answer_ != "N") return;
    }
}

// Finds the cells one and two steps away, in directions numbered clockwise from 1, straight up.
// Both are clamped to the board, and the direction tells what happened: from row 3, column 4,
// direction 1 gives (1, 4), then row -1 clamped to 1, and comes back as -1. A first step off the
// board gives 0.
void Ecorama::NEIGHBOURS(int16_t& row, int16_t& column, int16_t& direction, float& scratch,
                         int16_t& row1, int16_t& column1, int16_t& row2, int16_t& column2) {
    const int e = row % 2 == 0 ? 1 : 0;
    scratch = e == 1 ? 0.0f : 0.5f;
    // Working on copies lets a caller pass the same variables for input and output.
    const int r = row, c = column;
    int r1 = r, c1 = c, r2 = r, c2 = c;
    switch (direction) {
        case 1:
            r1 = r - 2, r2 = r - 4;
            break;
        case 2:
            // A single diagonal step changes column only on one side, depending on the row's
            // shift: up and right from (2, 3) is (1, 4), but from (3, 3) it is (2, 3). Two such
            // steps always make one column.
            r1 = r - 1, c1 = c + e, r2 = r - 2, c2 = c + 1;
            break;
        case 3:
            r1 = r + 1, c1 = c + e, r2 = r + 2, c2 = c + 1;
            break;
        case 4:
            r1 = r + 2, r2 = r + 4;
            break;
        case 5:
            r1 = r + 1, c1 = c - 1 + e, r2 = r + 2, c2 = c - 1;
            break;
        case 6:
            r1 = r - 1, c1 = c - 1 + e, r2 = r - 2, c2 = c - 1;
            break;
        default:
            break;
    }
    int d = direction;
    // The second step: each bound it crosses negates the direction.
    if (c2 < 1) c2 = 1, d = -d;
    if (c2 > kColumns) c2 = kColumns, d = -d;
    if (r2 < 1) r2 = 1, d = -d;
    if (r2 > kRows) r2 = kRows, d = -d;
    // The first step: any bound it crosses leaves no direction.
    if (c1 < 1) c1 = 1, d = 0;
    if (c1 > kColumns) c1 = kColumns, d = 0;
    if (r1 < 1) r1 = 1, d = 0;
    if (r1 > kRows) r1 = kRows, d = 0;
    // The zeros are set after the negations, so a failed first step overrides whatever the second
    // did.
    direction = static_cast<int16_t>(d);
    row1 = static_cast<int16_t>(r1), column1 = static_cast<int16_t>(c1);
    row2 = static_cast<int16_t>(r2), column2 = static_cast<int16_t>(c2);
}

}  // namespace gamepack
