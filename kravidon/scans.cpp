// The laser scan of the neighbouring quadrants (order L), the energy scan of the
// warships in the quadrant (order E) and the science officer's sensor report.
#include "console/numfmt.h"
#include "kravidon/kravidon.h"
#include "kravidon/texts.h"

namespace gamepack {

using namespace kravidon;

void Kravidon::order_laser_scan() {
    if (device_[kLaser] < Fixed(0)) {
        notice(12, "LASER SENSOR INOPERABLE");
        return;
    }
    status_panel();
    for (int r = qr_ - 1; r <= qr_ + 1; ++r)
        for (int c = qc_ - 1; c <= qc_ + 1; ++c) record_quadrant(r, c);
    // A neighbour whose row or column falls outside 0 to 9 has no entry in record_ and shows as
    // three asterisks, which also keeps the index in range.
    auto record = [this](int r, int c) {
        return r >= 0 && r <= 9 && c >= 0 && c <= 9 ? record_[r][c] : std::string("***");
    };
    for (int n = 40; n <= 51; ++n) {
        const std::string& line = data_.templates[n];
        std::string text;
        if (n == 43) {
            text = format_using(line, {qc_ - 1, qc_, qc_ + 1});
        } else if (n == 45 || n == 47 || n == 49) {
            const int r = qr_ + (n - 47) / 2;
            text = format_using(line, {r, record(r, qc_ - 1), record(r, qc_), record(r, qc_ + 1)});
        } else {
            text = line;
        }
        // 73 characters from column 8 end exactly at column 80, so the text can't run on to the
        // next row.
        print_at(n - 37, 8, text.substr(0, 73));
    }
}

void Kravidon::order_energy_scan() {
    if (device_[kEnergyScanner] < Fixed(0)) {
        notice(15, "ENERGY SCANER INOPERABLE");
        return;
    }
    update_condition();
    if (!warships_present()) {
        sensor_report();
        return;
    }
    clear_rows(17, 25);
    report("Science Officer Tovan reports sensors show:  ");
    for (int i = 1; i <= 3; ++i) {
        if (slots_[i].energy <= 0) continue;
        // The row comes from the slot number, not from a count, so slot 3 is on row 24 even when
        // slots 1 and 2 are empty.
        print_at(2 * i + 18, 1,
                 "ENERGY LEVEL AT" + number_item(slots_[i].energy) + "UNITS FOR" +
                     format_using(kEnemyPicture, {slots_[i].row, slots_[i].column}));
        tick();
    }
    tick();
    redisplay();
}

void Kravidon::sensor_report() {
    clear_rows(19, 25);
    report("Mr Tovan reports Sensors show:  ");
    pc.newline();
    pc.newline();
    if (q_bases_ >= 1) {
        pc.print("VINDICATOR TO STARBASE");
        direction_to(qr_, qc_, base_row_, base_column_);
        pc.newline();
    } else {
        pc.print_line("NO STARBASES IN THIS QUADRANT");
    }
    if (!warships_present()) pc.print_line("NO ENEMY SHIPS IN THIS QUADRANT");
    if (merchant_) pc.print_line("MERCHANT SHIP TRANSITING QUADRANT");
}

}  // namespace gamepack
