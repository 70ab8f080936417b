// Title-button sizes of the FORMS test skin (testing/skins/make_test_skins.py,
// form frame), for the window tests that place or read back title buttons.
#pragma once

namespace formsskin {

constexpr int kBiRight = 2, kBiSpace = 1, kBiLeft = 3;  // BIRIGHT, BISPACE, BILEFT
constexpr int kCloseW = 20, kMaxW = 19, kMinW = 18, kHelpW = 17;
constexpr int kBigH = 18;  // every big button

}  // namespace formsskin
