// The galaxy of Kravidon: the draw set, a new mission with its orders and the
// captain's name, the sector map and its cells, entering a quadrant, and the stardate.
#include <algorithm>
#include <cmath>
#include <utility>

#include "console/numfmt.h"
#include "kravidon/kravidon.h"
#include "kravidon/texts.h"
#include "modules/basic.h"

namespace gamepack {

using namespace kravidon;

namespace kravidon {

// Turns the three characters of a map cell into its code. Exact shapes are tried first, then the
// middle character alone. The second step matters because columns 0 and 1 share a character in the
// map row: a shape written in column 1 overwrites the last character of column 0, yet a star there
// is still known by its middle. The empty text that cell() returns outside the map ends as
// kUnclassified.
int16_t cell_code(const std::string& cell) {
    if (cell == kEmptyCell) return kEmpty;
    if (cell == kMerchantCell) return kMerchant;
    if (cell == kStarPlain || cell == kStarDim || cell == kStarBright) return kStar;
    if (cell == kStarbaseCell) return kStarbase;
    if (cell == kVindicatorCell) return kVindicator;
    if (cell == kGraxianShape1) return kGraxian1;
    if (cell == kGraxianShape2) return kGraxian2;
    if (cell == kGraxianShape3 || cell == kCloakedShape) return kGraxian3;
    if (cell.size() != 3) return kUnclassified;
    // Without the cast, a signed char would make bytes such as 0xF9 negative and they would match
    // no case.
    switch (static_cast<unsigned char>(cell[1])) {
        case ' ':
            return kEmpty;
        case 0xF9:  // ∙
        case '*':
        case 0x0F:
            return kStar;
        case 0x99:  // Ö
            return kStarbase;
        case 0xA7:  // º
            return kVindicator;
        case 'V':
        case 0xFF:
            return kGraxian3;
        default:
            return kUnclassified;
    }
}

}  // namespace kravidon

// Renews the whole set at once, always in this order, so one call moves the generator on by nine
// draws. Values read after the same call belong together; code that needs two independent values
// of one kind, such as a row and a column, must call draw() between them. The added 1 makes r8 and
// r10 fit quadrants 1 to 8 and sectors 1 to 10.
void Kravidon::draw() {
    Random& r = pc.random();
    d_.r2 = static_cast<int16_t>(r.draw_between(3, 0, 2));
    d_.r3 = static_cast<int16_t>(r.draw_between(3, 0, 2) + 1);
    d_.r8 = static_cast<int16_t>(r.draw_between(10, 0, 7) + 1);
    d_.r10 = static_cast<int16_t>(r.draw_between(12, 0, 9) + 1);
    d_.r11 = static_cast<int16_t>(r.draw_between(14, 0, 10));
    d_.r12 = static_cast<int16_t>(r.draw_between(15, 0, 12));
    d_.r20 = static_cast<int16_t>(r.draw_between(25, 0, 20));
    d_.r59 = static_cast<int16_t>(r.draw_between(70, 0, 59));
    d_.r100 = static_cast<int16_t>(r.draw_between(120, 0, 100));
}

// Column 0 starts at character 0 and column n at 3n - 1, so column 1 starts at 2 and column 4 at
// 11. Row 12 may be asked for but is left empty by populate_quadrant, so it gives an empty text,
// as does a place outside the map.
std::string Kravidon::cell(int row, int column) const {
    if (row < 0 || row > 12 || column < 0 || column > 11) return {};
    const std::string& text = map_[row];
    const size_t at = column == 0 ? 0 : static_cast<size_t>(3 * column - 1);
    if (at + 3 > text.size()) return {};
    return text.substr(at, 3);
}

// Writes outside rows and columns 0 to 11 are ignored. `text` must be three characters long, since
// any other length would shift the cells to its right.
void Kravidon::set_cell(int row, int column, const std::string& text) {
    if (row < 0 || row > 11 || column < 0 || column > 11) return;
    std::string& line = map_[row];
    const size_t at = column == 0 ? 0 : static_cast<size_t>(3 * column - 1);
    if (line.size() < at + 3) line.resize(at + 3, ' ');
    line.replace(at, 3, text);
}

// Returns the code of the cell nearest to a position and leaves its coordinates in tested_row_ and
// tested_column_, even when the position is off the map. The edges differ: a negative row is moved
// to row 0, but a negative column gives kUnclassified.
int16_t Kravidon::test_cell(Fixed row, Fixed column) {
    // Each coordinate to its cell, halves up; a negative row is row 0.
    const int64_t half = Fixed::kScale / 2;
    // Rounds down for negative values too, where plain integer division would round towards zero.
    // With the half added, 4.5 gives 5 and -0.6 gives -1.
    auto whole = [](int64_t raw) {
        return raw >= 0 ? raw / Fixed::kScale : -((-raw + Fixed::kScale - 1) / Fixed::kScale);
    };
    int64_t r = whole(row.raw() + half), c = whole(column.raw() + half);
    if (r < 0) r = 0;
    tested_row_ = basic::to16(r);
    tested_column_ = basic::to16(c);
    if (r > 12 || c < 0 || c > 11) return kUnclassified;
    return cell_code(cell(static_cast<int>(r), static_cast<int>(c)));
}

// Row and column come from separate draws of 1 to 10, so the border cells 0 and 11 are not chosen.
// If the tries run out, the last pair drawn stays in `row` and `column`.
void Kravidon::free_random_sector(int16_t& row, int16_t& column) {
    // A full quadrant cannot happen (at most 14 objects in 100 sectors), but the
    // search is bounded all the same.
    for (int tries = 0; tries < 100000; ++tries) {
        draw();
        row = d_.r10;
        draw();
        column = d_.r10;
        if (test_cell(row, column) == kEmpty) return;
    }
}

void Kravidon::record_quadrant(int row, int column) {
    if (row < 1 || row > 8 || column < 1 || column > 8) return;
    // Adding 1000 and dropping the first digit keeps the leading zeros: code 7 becomes 1007 and is
    // recorded as "007".
    record_[row][column] = std::to_string(code_[row][column] + 1000).substr(1, 3);
}

// Carries hours into days and days into months, both at 100, and rebuilds stardate_. A fraction of
// a day turns into hours: month 3, day 7.25, hour 80 gives 30000 + 725 + 80 = 30805, which is
// month 3, day 8, hour 5, or "03:08:05".
void Kravidon::normalise_stardate() {
    const Fixed total = Fixed(month_) * Fixed(10000) + day_ * Fixed(100) + Fixed(hour_);
    auto whole = [](Fixed f) {
        const int64_t raw = f.raw();
        return raw >= 0 ? raw / Fixed::kScale : -((-raw + Fixed::kScale - 1) / Fixed::kScale);
    };
    const int64_t month = whole(Fixed::from_raw(total.raw() / 10000));
    const Fixed after_month = total - Fixed(static_cast<int>(month)) * Fixed(10000);
    const int64_t day = whole(Fixed::from_raw(after_month.raw() / 100));
    const Fixed rest = after_month - Fixed(static_cast<int>(day)) * Fixed(100);
    month_ = basic::to16(month);
    day_ = Fixed(static_cast<int>(day));
    hour_ = basic::to16(whole(rest + Fixed::from_raw(Fixed::kScale / 2)));
    // The last two digits of v + 100, so 7 gives "07". The fixed width is what lets new_mission
    // replace the day at position 3 and end_of_mission compare dates as text.
    auto two = [](long long v) {
        const std::string text = std::to_string(v + 100);
        return text.substr(text.size() - 2);
    };
    stardate_ = two(month_) + ":" + two(day) + ":" + two(hour_);
}

// Not just a display: it normalises month_, day_ and hour_ first, and it leaves scheme 0 set.
void Kravidon::show_stardate() {
    normalise_stardate();
    pc.color(0, 15);
    print_at(1, 64, " MO DY HR ");
    print_at(2, 64, " " + stardate_ + " ");
    set_scheme(0);
}

// Sets up galaxy, date, orders and captain, then enters the first quadrant. Entering "*" as the
// name starts the loop again with a newly drawn galaxy.
void Kravidon::new_mission() {
    in_mission_ = true;
    for (;;) {
        reset_screen();
        pc.color(0, 15);
        print_at(2, 60, " " + pc.time() + " ");
        auto banner = [this] {
            pc.color(14, 1);
            print_at(2, 20, std::string(29, ' '));
            print_at(3, 20, kTitlePhrase);
            print_at(4, 20, std::string(29, ' '));
        };
        banner();
        set_scheme(0);
        print_at(10, 20, "LOADING GALACTIC PARAMETERS, BE PATIENT");

        generate_galaxy();
        set_scheme(0);
        pc.cls();
        banner();
        set_scheme(0);
        show_stardate();
        deadline_ = stardate_;
        // d_.r20 is still the value generate_galaxy used for the starting day, so the deadline is
        // that day plus days_: day 15 with 20 days gives 135 and then "35". A draw() in between
        // would break this link.
        const std::string days_text = std::to_string(days_ + 100 + d_.r20);
        deadline_.replace(3, 2, days_text.substr(days_text.size() - 2));

        orders_text();
        if (!captain_name()) farewell();
        pc.cls();
        if (name_ == "*") continue;
        break;
    }
    enter_quadrant();
}

// Resets the mission's state, then draws the ship's place, the contents of the 64 quadrants, the
// time allowed and the starting date. Each quadrant is packed in one number, 100 for each warship,
// 10 for a starbase and 1 for each star, so 215 means two warships, a starbase and five stars.
void Kravidon::generate_galaxy() {
    draw();
    condition_ = 1, score_ = 0, energy_ = 3000, distance_ = Fixed(0), torpedoes_ = 10;
    shields_ = 0, repair_step_ = Fixed(0), days_ = 0, torpedo_bonus_ = 0, base_total_ = 0;
    grax_total_ = 0, grax_initial_ = 0, docked_ = 0, moves_ = 0, outcome_ = 0;
    device_.fill(Fixed(0));
    for (auto& row : code_) row.fill(0);
    for (auto& row : record_) row.fill("***");
    map_.fill(std::string());
    slots_.fill(Slot{});
    // The previous quadrant and sector belong to the previous mission.
    prev_qr_ = prev_qc_ = prev_sr_ = prev_sc_ = 0;

    draw();
    qr_ = d_.r8, sr_ = d_.r10;
    draw();
    qc_ = d_.r8, sc_ = d_.r10;

    for (int i = 0; i <= 9; ++i) {
        record_[i][0] = record_[i][9] = "***";
        for (int j = 1; j <= 8; ++j) {
            if (i >= 1 && i <= 8) {
                draw();
                // The first draw settles the warships: 99 and up gives three, 96 to 98 two, 81 to
                // 95 one. The next draw settles both starbase and stars.
                const int warships = d_.r100 > 98 ? 3 : d_.r100 > 95 ? 2 : d_.r100 > 80 ? 1 : 0;
                draw();
                int base = 0;
                if (base_total_ < 4 && d_.r100 > 96) {
                    base = 1;
                    ++base_total_;
                }
                grax_total_ = basic::to16(grax_total_ + warships);
                code_[i][j] = static_cast<int16_t>(100 * warships + 10 * base + d_.r8);
            }
            record_[i][j] = "***";
        }
    }
    // A quadrant from two draws; a warship more there, unless it holds two already.
    const auto top_up = [this] {
        draw();
        const int r = d_.r8;
        draw();
        const int c = d_.r8;
        if (code_[r][c] < 200) {
            code_[r][c] = static_cast<int16_t>(code_[r][c] + 100);
            ++grax_total_;
        }
        return std::pair{r, c};
    };
    // Runs at least once, so one top-up is tried even when the totals suffice, and goes on until
    // there are 16 warships or more. A base added here cannot be a second one in its quadrant,
    // because it is added just when the galaxy has none.
    do {
        if (base_total_ == 0) {
            const auto [r, c] = top_up();
            base_total_ = 1;
            code_[r][c] = static_cast<int16_t>(code_[r][c] + 10);
        }
        top_up();
    } while (grax_total_ <= 15 || base_total_ < 1);

    grax_initial_ = grax_total_;
    base_initial_ = base_total_;
    // Adds draws of 1 to 8 until the days match or pass the warships, then cuts them to 20. As
    // there are at least 16 warships, the result lies between 16 and 20. The last draw also
    // supplies the starting date below.
    while (grax_initial_ > days_) {
        draw();
        days_ = basic::to16(days_ + d_.r8);
    }
    if (days_ > 20) days_ = 20;
    month_ = d_.r10;
    day_ = Fixed(d_.r20);
    hour_ = d_.r59;
}

// Needs deadline_, days_ and the totals to be set already, and leaves the cursor on the row where
// captain_name will ask its question.
void Kravidon::orders_text() {
    pc.locate(7, 1, 0);
    pc.print_line("Your orders are as follows:");
    ticks(2);
    pc.newline();
    pc.print_line(kIndent + "Destroy the" + number_item(grax_total_) +
                  "Graxian Warships which have");
    pc.print_line(kIndent + "invaded the Galaxy before they can attack");
    pc.print_line(kIndent + "Concordium Headquarters by Startime " + deadline_ + ".");
    pc.print_line(kIndent + "This gives you" + number_item(days_) + "days.  There" +
                  (base_total_ != 1 ? " are " : " is ") + number_item(base_total_) + "Starbase" +
                  (base_total_ != 1 ? "s" : ""));
    pc.print_line(kIndent + "in the Galaxy for resuplying your ship.");
    pc.newline();
}

// Returns false on Esc (mode 27) with name_ unchanged. An empty entry is not accepted: the
// question comes back with "Waldo" filled in, to be confirmed or altered.
bool Kravidon::captain_name() {
    const int row = pc.csrlin();
    std::string notice = "< Press <ESC> to exit >";
    SELPROMPT(shared.SCREENWIDTH, in(int16_t{25}), notice, in(2.0f));
    for (;;) {
        set_scheme(0);
        pc.locate(row, 1, 0);
        pc.print("Enter your name in the Captain's Log:  ");
        std::string text = name_;
        int16_t length = 15, mode = 0, position = 0;
        int16_t r = static_cast<int16_t>(pc.csrlin()), c = static_cast<int16_t>(pc.pos());
        GETFIELD(shared.SCREENWIDTH, text, length, mode, r, c, position, in(3.0f));
        set_scheme(0);
        if (mode == 27) return false;
        name_ = text;
        if (name_.empty()) {
            name_ = "Waldo";
            continue;
        }
        return true;
    }
}

// Starts from the wanted sector and, while it is taken, wanders by -1, 0 or 1 in each direction,
// held within 1 to 10. This keeps the ship near its goal, unlike free_random_sector. The loop has
// no limit, so it relies on a free sector being there.
void Kravidon::place_vindicator() {
    sr_ = std::clamp<int16_t>(sr_, 1, 10);
    sc_ = std::clamp<int16_t>(sc_, 1, 10);
    while (test_cell(sr_, sc_) != kEmpty) {
        draw();
        sr_ = static_cast<int16_t>(sr_ + d_.r3 - 2);
        draw();
        sc_ = static_cast<int16_t>(sc_ + d_.r3 - 2);
        sr_ = std::clamp<int16_t>(sr_, 1, 10);
        sc_ = std::clamp<int16_t>(sc_, 1, 10);
    }
    set_cell(sr_, sc_, kVindicatorCell);
}

// Builds the map anew from the counts set by read_quadrant. Each object is placed on a cell that
// is still empty, so the order of the steps decides who gives way: the ship moves aside for a star
// or the starbase, and the merchant looks for a place after the ship.
void Kravidon::populate_quadrant() {
    merchant_ = 0;
    for (int r = 0; r <= 11; ++r) map_[r] = std::string(36, ' ');
    map_[12].clear();
    slots_.fill(Slot{});
    base_row_ = base_column_ = 0;
    if (q_bases_ == 1) {
        free_random_sector(base_row_, base_column_);
        set_cell(base_row_, base_column_, kStarbaseCell);
    }
    for (int placed = 0; placed < q_stars_;) {
        draw();
        // Gives 0 to 11, border included, with 0 coming from both 0 and 1.
        int16_t r = static_cast<int16_t>(std::max(0, d_.r12 - 1));
        draw();
        int16_t c = static_cast<int16_t>(std::max(0, d_.r12 - 1));
        if (test_cell(r, c) != kEmpty) free_random_sector(r, c);
        // Uses the r10 of the latest draw. If free_random_sector had to find the place, that is
        // also the column, so a star moved to column 3 is dim and one moved to column 7 bright.
        const std::string star = d_.r10 == 3 ? kStarDim : d_.r10 == 7 ? kStarBright : kStarPlain;
        set_cell(r, c, star);
        // A star in the border is there all the same, but another is placed.
        if (r >= 1 && r <= 10 && c >= 1 && c <= 10) ++placed;
    }
    place_vindicator();
    for (int i = 1; i <= q_grax_; ++i) {
        draw();
        if (slots_[i].energy == 0) slots_[i].energy = static_cast<int16_t>(d_.r100 + 100);
    }
    // No new draw is made here: r59 is left from the last draw above, and 0 or 1 brings the
    // merchant.
    if (q_grax_ < 3 && q_bases_ == 0 && d_.r59 < 2) {
        merchant_ = 1;
        int16_t r = 0, c = 0;
        free_random_sector(r, c);
        set_cell(r, c, kMerchantCell);
    }
    if (q_grax_ > 0) deploy();
}

void Kravidon::read_quadrant() {
    record_quadrant(qr_, qc_);
    const int code = code_[qr_][qc_];
    // The factor is slightly above a hundredth so that an exact hundred does not fall just below
    // its whole number. Code 215 gives 2.17 and so 2 warships, then 21.5 - 20 and so 1 starbase,
    // and 5 stars remain.
    q_grax_ = static_cast<int16_t>(std::floor(code * 0.0101));
    q_bases_ = static_cast<int16_t>(std::floor(code * 0.1) - 10 * q_grax_);
    q_stars_ = static_cast<int16_t>(code - 100 * q_grax_ - 10 * q_bases_);
}

// The counts must be read before the map is filled. A new mission has its previous position set to
// 0, which no quadrant number matches, so its first quadrant is populated.
void Kravidon::enter_quadrant() {
    set_scheme(0);
    pc.locate(std::nullopt, std::nullopt, 0);
    read_quadrant();

    if (qr_ == prev_qr_ && qc_ == prev_qc_ && sr_ == prev_sr_ && sc_ == prev_sc_) {
        // The ship has not moved: the quadrant stays as it was, with the ship drawn
        // back on its sector.
        set_cell(sr_, sc_, kVindicatorCell);
    } else {
        populate_quadrant();
    }
    end_docking_away_from_starbase();
    status_panel();
    quadrant_alerts();
    // Saved after populating, because place_vindicator may have changed sr_ and sc_; the next call
    // must compare with the sector where the ship really ended.
    prev_qr_ = qr_, prev_qc_ = qc_, prev_sr_ = sr_, prev_sc_ = sc_;
    docking_test();
}

}  // namespace gamepack
