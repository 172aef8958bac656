// The save file: what is written reads back whole, and anything cut short, changed or
// malformed is refused with a reason.
#include "console/save_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/recording.h"

namespace gamepack {
namespace {

// A Save is turned to text by save_text and read back by parse_save, which returns nothing and
// sets a reason when it refuses. The sample is made awkward on purpose, with zero bytes, an empty
// file, a strange name and a tape that imitates the format's own lines, and its pixels all differ,
// so that a lost or shifted part shows up in the comparison. Text with a wrong check is refused as
// damaged, so the tests of single malformed lines first compute a good check for them. Base64 and
// the reduction of a full picture to the small one are tested on their own at the end.
Save sample_save() {
    Save save;
    save.program = "kravidon";
    save.version = "1.0.0";
    save.saved_at = "2026-12-31 04:45:13";
    save.moment_us = 1'234'567'890;
    save.input = "keys 1 13 28 0 shift 0";
    save.picture.pixels.resize(SavePicture::kWidth * SavePicture::kHeight);
    for (size_t i = 0; i < save.picture.pixels.size(); ++i)
        save.picture.pixels[i] = Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0x55};
    // The length is given because the data holds a zero, where a plain literal would end. 14 takes
    // in the 13 characters written and the literal's closing zero.
    save.files = {{"KRAVIDON.DAT", std::string("title\r\n\xDB\xB0\0end", 14)},
                  {"KRAVIDON.TOP", ""},
                  {"odd name%\x01.txt", "x"}};
    // A tape whose text holds what looks like the save's own lines.
    save.tape = "# gamepack recording 1\nk\n* 99\nend 0123456789abcdef\ntape 3\nc 10\n";
    return save;
}

TEST(SaveFile, ReadsBackWhatWasWritten) {
    const Save save = sample_save();
    const std::string text = save_text(save);
    std::string error;
    const auto back = parse_save(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, save);

    // The parts that may be absent must come back empty, not be refused as missing.
    Save bare = save;  // no picture, no files, no tape yet
    bare.picture.pixels.clear();
    bare.files.clear();
    bare.tape.clear();
    bare.input.clear();
    const auto bare_back = parse_save(save_text(bare), error);
    ASSERT_TRUE(bare_back) << error;
    EXPECT_EQ(*bare_back, bare);
}

TEST(SaveFile, RefusesEveryCutAndEveryChangedByte) {
    const std::string text = save_text(sample_save());
    std::string error;
    // n stops one short of the full size, so each text tried is a true prefix, from nothing at all
    // to a single missing byte.
    for (size_t n = 0; n < text.size(); ++n) {
        EXPECT_FALSE(parse_save(text.substr(0, n), error)) << "cut to " << n << " bytes";
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(parse_save(text.substr(0, text.size() / 2), error));
    EXPECT_EQ(error, "is cut short");
    // Flipping one bit guarantees a different byte. Going by sevens keeps the number of parses
    // down, and just the refusal is checked here.
    for (size_t at = 0; at < text.size(); at += 7) {
        std::string changed = text;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_FALSE(parse_save(changed, error)) << "byte " << at << " changed";
    }
    std::string changed = text;
    // A change in the middle leaves the first line and the end line whole, so the parser gets as
    // far as comparing the check.
    changed[text.size() / 2] ^= 1;
    EXPECT_FALSE(parse_save(changed, error));
    EXPECT_EQ(error, "is damaged: its check does not match");
}

TEST(SaveFile, RefusesWhatIsNotASave) {
    std::string error;
    // Empty text counts as no save, not as one cut short, and a recording is told apart although
    // its first line also begins with "# gamepack".
    for (const std::string text : {"", "hello\n", "# gamepack recording 1\nk\n", "\x89PNG\r\n"}) {
        EXPECT_FALSE(parse_save(text, error)) << text;
        EXPECT_EQ(error, "is not a save of the game pack") << text;
    }
}

TEST(SaveFile, RefusesMalformedLinesEvenWithAGoodCheck) {
    const std::string head =
        "# gamepack save 1\nprogram rollgrid\nversion 1.0.0\nsaved 2026-12-31 04:45:13\n";
    // Adds the end line with the digest of the body, so that a refusal comes from the malformed
    // line and not from the check.
    const auto with_check = [](const std::string& body) {
        // Room for 16 hexadecimal digits and the closing zero.
        char check[17];
        std::snprintf(check, sizeof check, "%016llx",
                      static_cast<unsigned long long>(digest_of(body)));
        return body + "end " + check + "\n";
    };
    // An empty error marks a body that must be accepted. Those stand beside near twins: "ab" and
    // its line end are 3 bytes, so tape 3 reads while tape 4 and tape 1 are refused. Likewise eA==
    // is the single byte x, so a file line giving size 2, or another digest, is refused.
    const struct {
        std::string body, error;
    } cases[] = {
        {head + "moment 5\ntape 0\n", ""},
        {head + "moment -5\ntape 0\n", "has a malformed moment"},
        {head + "moment x\ntape 0\n", "has a malformed moment"},
        {"# gamepack save 1\nprogram rollgrid\nmoment 5\ntape 0\n", "has a malformed header"},
        {head + "moment 5\n", "has no tape"},
        {head + "moment 5\ntape 4\nab\n", "has a malformed tape"},
        {head + "moment 5\ntape 3\nab\n", ""},
        {head + "moment 5\ntape 1\nab\n", "has a malformed tape"},
        {head + "moment 5\nbogus 1\ntape 0\n", "has a malformed line"},
        {head + "moment 5\ninput \ntape 0\n", "has a malformed input line"},
        {head + "moment 5\ninput a\tb\ntape 0\n", "has a malformed input line"},
        {head + "moment 5\npicture 160 88 AAAA\ntape 0\n", "has a malformed picture"},
        {head + "moment 5\nfile A 1 0000000000000000 eA==\ntape 0\n", "has a malformed file"},
        {head + "moment 5\nfile A 2 af63f54c86021707 eA==\ntape 0\n", "has a malformed file"},
        {head + "moment 5\nfile A%4 1 af63f54c86021707 eA==\ntape 0\n", "has a malformed file"},
        {head + "moment 5\nfile A 1 af63f54c86021707 eA==\ntape 0\n", ""},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto save = parse_save(with_check(c.body), error);
        if (c.error.empty()) {
            EXPECT_TRUE(save) << c.body << error;
        } else {
            EXPECT_FALSE(save) << c.body;
            EXPECT_EQ(error, c.error) << c.body;
        }
    }
}

TEST(Base64, StandardVectorsAndRefusals) {
    const struct {
        std::string bytes, text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {std::string("\0\xff\xfe", 3), "AP/+"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64(c.bytes), c.text);
        EXPECT_EQ(from_base64(c.text), c.bytes);
    }
    // Each has a fault of its own, such as a wrong length or padding in the middle. Zh== is the
    // subtle one: h is 33, which leaves a 1 in the four bits that padding makes unused, so it
    // would be a second spelling of Zg==.
    for (const std::string bad : {"Zg=", "Z===", "Zh==", "Zm9v=", "Zm=v", "Zg==Zg==", "Z!=="})
        EXPECT_FALSE(from_base64(bad)) << bad;
}

TEST(SavePicture, EachPixelIsTheMeanOfItsBlock) {
    std::vector<Rgb> picture(640 * 350, Rgb{0, 0, 0});
    // The top left block half white; the last row of blocks (two pixel rows) all blue.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) picture[y * 640 + x] = Rgb{255, 255, 255};
    // Blocks are 4 by 4, and 350 / 4 leaves two lines for row 87. Their mean must be taken over
    // the 8 pixels that exist; dividing by 16 would halve the blue to 0x55.
    for (int y = 348; y < 350; ++y)
        for (int x = 0; x < 640; ++x) picture[y * 640 + x] = Rgb{0, 0, 0xAA};
    const SavePicture small = save_picture_of(picture);
    ASSERT_EQ(small.pixels.size(), size_t{SavePicture::kWidth * SavePicture::kHeight});
    // 8 of the 16 pixels are white: 8 * 255 / 16 is 127.5, rounded up to 128.
    EXPECT_EQ(small.pixels[0], (Rgb{128, 128, 128}));
    EXPECT_EQ(small.pixels[1], (Rgb{0, 0, 0}));
    EXPECT_EQ(small.pixels[87 * 160 + 5], (Rgb{0, 0, 0xAA}));
    // No picture in gives no picture out, not a black one.
    EXPECT_TRUE(save_picture_of({}).pixels.empty());
}

}  // namespace
}  // namespace gamepack
