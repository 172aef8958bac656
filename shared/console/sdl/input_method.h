#pragma once
// The window's input method on an X server: what makes characters of dead keys and
// compose sequences. SDL opens it as its video starts; where it is the one built into
// the X library (no input method server), opening it reads the locale's whole table of
// compose sequences, half a megabyte of text and the larger part of the time before
// the first picture. The window takes it from SDL and opens it itself once the first
// picture is out, for its own window.
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace gamepack {

// What SDL's video start opens as the input method, from XMODIFIERS: the modifiers it
// sets ("@im=none" where they name IBus or Fcitx, which SDL reaches over D-Bus
// instead; otherwise "", the environment's own) and whether that is the X library's
// own input method (an input method named "", "none" or "local").
struct InputMethodChoice {
    std::string modifiers;
    bool built_in = false;
};
InputMethodChoice sdl_input_method(const char* xmodifiers);

// Held across SDL's video start: where SDL would open the X library's own input method,
// the environment names one that no server offers, so that SDL's opening fails at
// once; the environment is as it was again when this ends.
class InputMethodHeldBack {
  public:
    InputMethodHeldBack();
    ~InputMethodHeldBack();
    InputMethodHeldBack(const InputMethodHeldBack&) = delete;
    InputMethodHeldBack& operator=(const InputMethodHeldBack&) = delete;

    // Whether the window is to open the input method itself, and with what modifiers.
    bool held_back() const { return held_back_; }
    const std::string& modifiers() const { return choice_.modifiers; }

  private:
    InputMethodChoice choice_;
    bool held_back_ = false;
    bool had_xmodifiers_ = false, set_im_module_ = false;
    std::string xmodifiers_;
};

// The input method the window opened itself, with its input context on the window.
// Keys go through it as SDL reads them (SDL hands every event to the X library's
// filters first); the characters a finished sequence makes come back as an event of
// their own, which SDL passes on only as a window-system message.
class WindowInputMethod {
  public:
    WindowInputMethod();
    ~WindowInputMethod();
    WindowInputMethod(const WindowInputMethod&) = delete;
    WindowInputMethod& operator=(const WindowInputMethod&) = delete;

    // Opens the locale's input method with `modifiers` for `window` (an X window);
    // false where none opens.
    bool open(SDL_Window* window, const std::string& modifiers);
    bool is_open() const;
    // The window gained or lost the keyboard.
    void focus(bool focused);
    // The characters (UTF-8) that a window-system message brings: those of a finished
    // sequence; nothing for any other message.
    std::string composed(const SDL_SysWMmsg& msg);

  private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace gamepack
