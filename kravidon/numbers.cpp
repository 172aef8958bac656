// The numbers of Kravidon that stand on their own: typed numbers, the stardate's day
// field, and the efficiency rating.
#include <algorithm>
#include <cmath>

#include "kravidon/kravidon.h"
#include "modules/basic.h"

namespace gamepack::kravidon {

double typed_number(const std::string& text) {
    return basic::val(text);
}

double fraction(double v) {
    return std::isfinite(v) ? v - std::floor(v) : 0;
}

int stardate_day(const std::string& text) {
    return static_cast<int>(basic::val(basic::mid(text, 4, 2)));
}

namespace {

// To four decimals, as each term of the rating is taken.
double four_decimals(double v) {
    return std::nearbyint(v * 10000) / 10000;
}

// A term whose divisor is 0 (no mission was ever set up) counts as 0.
double ratio(double numerator, double divisor) {
    return divisor == 0 ? 0 : numerator / divisor;
}

}  // namespace

float efficiency_rating(RatingInput in) {
    int k = in.graxians_initial - in.graxians_left;
    int starbases = in.starbases;
    int moves = in.moves;
    if (k < 1) {
        k = 1;
        ++starbases;
    }
    if (moves < 1) {
        moves = 1;
        ++starbases;
    }
    const bool left = in.graxians_left > 0;
    const double a = four_decimals(ratio(k, in.graxians_initial) * 0.6);
    // The stardays left; negative past the deadline. With warships left the days never
    // count for the captain: stardays past the deadline would otherwise turn waiting
    // into a bonus that outscores a victory.
    const int n = stardate_day(in.deadline) - stardate_day(in.stardate);
    const double b = four_decimals((left ? -std::abs(n) : n) * 0.03);
    const double c = four_decimals(ratio(0.1, starbases));
    const double d = four_decimals(ratio(moves, in.days_allowed) * 0.2 * (left ? -1 : 1));
    const double e =
        four_decimals(ratio(0.1, starbases) * (starbases > in.starbases_initial ? -1 : 1));
    return static_cast<float>((b + c + d + e + a) * 100 / 2);
}

}  // namespace gamepack::kravidon
