// The end of a mission: the verdict, the tally, the efficiency rating and the score,
// the score box, and the call for a volunteer to take the next mission.
#include <algorithm>
#include <cmath>

#include "console/numfmt.h"
#include "kravidon/kravidon.h"
#include "kravidon/texts.h"
#include "modules/basic.h"

namespace gamepack {

using namespace kravidon;

namespace kravidon {

// Whether the volunteer's answer stands in " ayeAYESyes", whatever its case.
bool volunteers(const std::string& answer) {
    // Folds just the letters A to Z, so the result does not depend on the locale, and other
    // characters are compared as they were typed.
    const std::string lower = [&answer] {
        std::string s = answer;
        for (char& ch : s)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        return s;
    }();
    // A substring search, not a comparison with whole words: "a", "ye", "es" and "Yes" all pass,
    // while "no" fails because the list holds no "n". An empty answer is found at position 0 and
    // so counts as a yes; the leading blank lets " " and " ay" pass too.
    return std::string(" ayeayesyes").find(lower) != std::string::npos;
}

}  // namespace kravidon

void Kravidon::end_screen() {
    DELAY(in(Fixed(5)));
    reset_screen();
    int16_t notes = 12;
    melody(sound_, notes, melody_, tempo_);
}

// Goes straight from the closing screen to the volunteer call, since there is no outcome to report
// and nothing to rate. Returns what volunteer_call returns.
bool Kravidon::end_before_any_mission() {
    end_screen();
    return volunteer_call();
}

// Prints the verdict for `outcome`, then the tally, the rating and the score, and returns true
// when someone volunteers for another mission. The order counts: the verdict may rename the
// captain and scale moves_ before the rating and TOPTEN use them, and score_ must be final before
// TOPTEN gets it.
bool Kravidon::end_of_mission(int outcome) {
    end_screen();
    if (outcome != 7) ticks(5);
    set_scheme(7);
    print_at(1, 20, kIndent + kTitlePhrase + kIndent);
    set_scheme(0);
    show_stardate();
    // The change lasts beyond the greeting: name_ is also what TOPTEN receives below.
    if (outcome == 6) name_ = "WALDO";
    pc.locate(3, 1, 0);
    pc.print_line("Captain " + name_ + "!");
    pc.newline();
    ticks(2);
    auto say = [this](const std::string& text) { pc.print_line(kIndent + text); };
    switch (outcome) {
        case 1:
            say("Congratulations, 'MON-CAPITAN'! " + name_ + "!");
            pc.newline();
            say("THE LAST GRAXIAN BATTLE CRUISER MENACING THE");
            say("CONCORDIUM HAS BEEN DESTROYED. ");
            break;
        case 2:
            // Scaled here because efficiency_rating reads moves_ further down; 50 moves become 30.
            // The product is rounded to a whole number, halves to even.
            moves_ = basic::to16(basic::round_even(moves_ * 0.6));
            say("You are hereby relieved of duty!");
            pc.newline();
            say("The Vindicator's hull has become damaged beyond ");
            say("repair.  Your caloused abuse has exposed your ");
            say("entire crew to hazards beyond the call of duty.");
            break;
        case 3:
            say("You've just STRANDED your ship in space!");
            say("You have insufficient Maneuvering Energy!");
            // With Shield Control below zero the factor applies twice, rounding each time: 100
            // moves become 80 and then 64.
            moves_ = basic::to16(basic::round_even(moves_ * 0.8));
            if (device_[kShieldControl] < Fixed(0)) {
                say("Shield Control is presently incapable of");
                say("cross-circuiting to the Engine Room!!");
                moves_ = basic::to16(basic::round_even(moves_ * 0.8));
            }
            break;
        case 4:
            say("The Vindicator has been DESTROYED!  All you have");
            say("left is your Emergency Lifeboat.");
            break;
        case 5:
            say("It is Stardate " + stardate_ + ".");
            ticks(2);
            say("You were to complete the Mission by " + deadline_ + ".");
            break;
        case 6:
            say("Your POOR EFFICIENCY has left you on your own");
            say("in the galaxy!    You have no Starbases left!");
            pc.newline();
            ticks(2);
            say("YOU ARE HEREBY RELIEVED OF COMMAND AND SENTENCED");
            say("TO 99 STARDATES AT HARD LABOR ON CYGNUS 12!!");
            break;
        // Takes 7 and each value without a case of its own. The colours set here stay on through
        // the tally and rating, until color(0, 3) replaces them; the trailing blanks give the
        // three lines an even coloured background.
        default:
            pc.color(14, 4);
            say("Although you have kept the Starship Vindicator, ");
            say("from falling into enemy hands, you HAVE LOST    ");
            say("your ship.                                      ");
            break;
    }
    // Decided by the warships left, not by `outcome`, so it follows whichever verdict was printed
    // above.
    if (grax_total_ > 0) {
        ticks(3);
        pc.newline();
        say("YOU HAVE FAILED AN IMPORTANT MISSION!!");
        pc.newline();
        ticks(3);
        if (grax_total_ > 8) say("THE CONCORDIUM MAY BE CONQUERED!!!");
        pc.newline();
        ticks(3);
    }
    pc.newline();
    // The tally; when it is too long for its row (two numbers of two digits), its last
    // words go to the next row rather than its full stop alone.
    const std::string tally = std::string("There") + (grax_total_ == 1 ? " was" : " were") +
                              number_item(grax_total_) + "Graxian Battle Cruiser" +
                              (grax_total_ != 1 ? "s" : "") + " left of" +
                              number_item(grax_initial_);
    const std::string tally_end = "at the end of your Mission.";
    if (kIndent.size() + tally.size() + tally_end.size() <=
        static_cast<size_t>(shared.SCREENWIDTH)) {
        say(tally + tally_end);
    } else {
        say(tally);
        say(tally_end);
    }

    RatingInput rating_in;
    rating_in.graxians_initial = grax_initial_;
    rating_in.graxians_left = grax_total_;
    rating_in.starbases = base_total_;
    rating_in.starbases_initial = base_initial_;
    rating_in.moves = moves_;
    rating_in.days_allowed = days_;
    rating_in.deadline = deadline_;
    rating_in.stardate = stardate_;
    const float rating = efficiency_rating(rating_in);
    pc.newline();
    pc.newline();
    // Compares text, which gives the order in time because both strings have the form MM:DD:HH
    // with two digits in each part: "03:19:40" is greater than "03:07:65".
    if (deadline_ > stardate_) {
        const int n = stardate_day(deadline_) - stardate_day(stardate_);
        say("You had" + number_item(n) + "Stardays left to complete your mission.");
        pc.newline();
    }
    // A delay of zero is taken as 0.1, which avoids a division by zero and caps its bonus at 5000
    // points; a delay of 1 adds 500 and a delay of 2 adds 250.
    const double delay = delay_ == Fixed(0) ? 0.1 : delay_.to_double();
    double score = score_ + rating * 100.0 + 500 / delay;
    std::string word;
    // A negative rating has already lowered the score through the factor 100; this takes off a
    // tenth as much again. At -0.5 the score loses 50 points and then 5 more. The sign is printed
    // as the word MINUS, so the number itself is shown through abs.
    if (rating < 0) {
        score += basic::round_even(rating * 10.0);
        word = " MINUS";
    }
    // The sum is kept as a double up to here, so fractions of the rating and of the delay bonus
    // are rounded once, together.
    score_ = basic::to16(basic::round_even(score));
    pc.locate(21, 1, 0);
    pc.print(kIndent + "YOUR EFFICIENCY RATING IS" + word +
             format_number(" ###.#", std::abs(rating)));

    drop_keys();
    pc.color(0, 3);
    std::string key;
    PRESSKEY(key, in(int16_t{24}), shared.SCREENWIDTH);
    if (key == "\x1b") farewell();
    std::string title = "KRAVIDON";
    TOPTEN(title, name_, delay_, score_, best_, in(8.0f), in(9.0f));
    return volunteer_call();
}

// Asks for the next commander and returns true for an accepted answer. The cursor position after
// the question is saved before SELPROMPT is given row 25 and restored afterwards, so that the
// answer is typed next to the question.
bool Kravidon::volunteer_call() {
    auto say = [this](const std::string& text) { pc.print_line(kIndent + text); };
    set_scheme(0);
    pc.cls();
    set_scheme(7);
    print_at(3, 18, kIndent + kTitlePhrase + kIndent);
    set_scheme(0);
    pc.locate(5, 1, 0);
    say("THE CONCORDIUM IS IN NEED OF A NEW STARSHIP ");
    say("COMMANDER FOR A SIMILAR MISSION.");
    pc.newline();
    say("IS THERE A VOLUNTEER?");
    pc.newline();
    pc.print(kIndent + "Let him step forward and enter 'AYE':  ");
    const int row = pc.csrlin(), column = pc.pos();
    std::string notice = " < Press <ESC> to exit >";
    SELPROMPT(shared.SCREENWIDTH, in(int16_t{25}), notice, in(2.0f));
    pc.locate(row, column, 0);
    std::string answer;
    // The field must run first, as it fills `answer`; when it returns false the answer is not
    // looked at and the call is declined.
    return field(answer, 3) && volunteers(answer);
}

}  // namespace gamepack
