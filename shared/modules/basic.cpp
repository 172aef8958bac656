#include "modules/basic.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace gamepack::basic {

double val(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::string number;
    if (i < s.size() && s[i] == '-')
        number += s[i++];
    else if (i < s.size() && s[i] == '+')
        ++i;
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') number += s[i++], digits = true;
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') number += s[i++], digits = true;
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::string exponent = "e";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        bool exp_digits = false;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9' && exponent.size() < 8)
            exponent += s[j++], exp_digits = true;
        if (exp_digits) number += exponent;
    }
    double out = 0;
#if __cpp_lib_to_chars >= 201611L
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), out);
#else
    // A C++ library without conversions of floating-point numbers (the page's): the C
    // library's, exact as well, and in the "C" locale there.
    errno = 0;
    out = std::strtod(number.c_str(), nullptr);
    const std::errc error = errno == ERANGE ? std::errc::result_out_of_range : std::errc{};
#endif
    if (error == std::errc::result_out_of_range) {
        // Too large gives the largest value of its sign; too small gives 0.
        const bool tiny = number.find("e-") != std::string::npos;
        return tiny ? 0.0 : std::copysign(HUGE_VAL, number[0] == '-' ? -1.0 : 1.0);
    }
    return error == std::errc{} ? out : 0.0;
}

}  // namespace gamepack::basic
