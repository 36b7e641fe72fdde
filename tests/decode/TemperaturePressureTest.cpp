#include "decode/TemperaturePressure.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunFixture.h"

namespace nubis {
namespace {

using testing::RunFixture;

constexpr TemperatureForm kPlain = TemperatureForm::kPlain;
constexpr TemperatureForm kMinus = TemperatureForm::kMinus;

TEST(DecodeTemperatureGroup, DerivesTwoColderLayersAboveTheStation) {
  const struct {
    const char* group;
    TemperatureForm form;
    const char* elevation;
    const char* temperature;
    const char* temperature2;
    const char* temperature3;
    const char* altitude2;
    const char* altitude3;
  } cases[] = {
      {"15/08", kPlain, "450", "15", "-17", "-50", "5450", "10450"},
      {"02/M01", kPlain, "450", "02", "-30", "-63", "5450", "10450"},
      {"M05/M07", kMinus, "450", "-05", "-37", "-70", "5450", "10450"},
      {"M00/M02", kMinus, "450", "-00", "-32", "-65", "5450", "10450"},
      // Right-aligned in three characters.
      {"37/20", kPlain, "450", "37", "  5", "-28", "5450", "10450"},
      {"50/10", kPlain, "450", "50", " 18", "-15", "5450", "10450"},
      // Colder than three characters hold: the coldest that fits.
      {"M34/M40", kMinus, "450", "-34", "-66", "-99", "5450", "10450"},
      {"M40/M45", kMinus, "450", "-40", "-72", "-99", "5450", "10450"},
      {"M70/M72", kMinus, "450", "-70", "-99", "-99", "5450", "10450"},
      {"15/08", kPlain, "", "15", "-17", "-50", "5000", "10000"},
      {"15/08", kPlain, "ABC", "15", "-17", "-50", "5000", "10000"},
      // High stations reach the 16-bit limit, and stop there.
      {"15/08", kPlain, "22767", "15", "-17", "-50", "27767", "32767"},
      {"15/08", kPlain, "22768", "15", "-17", "-50", "27768", "32767"},
      {"15/08", kPlain, "99999", "15", "-17", "-50", "32767", "32767"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " at elevation '" + c.elevation + "'");
    RunFixture f;
    DecodedReport& r = f.run.report;
    r.elevationText = c.elevation;
    DecodeTemperatureGroup(f.run, c.group, c.form);
    EXPECT_TRUE(r.temperatureFound);
    EXPECT_EQ(c.temperature, r.temperatureText.view());
    EXPECT_EQ(c.temperature2, r.temperature2Text.view());
    EXPECT_EQ(c.temperature3, r.temperature3Text.view());
    EXPECT_EQ(c.altitude2, r.temperature2Altitude.view());
    EXPECT_EQ(c.altitude3, r.temperature3Altitude.view());
  }
}

TEST(DecodePressureGroup, GivesTheAltimeterSettingInInchesOfMercury) {
  const struct {
    const char* group;
    PressureForm form;
    const char* expected;
  } cases[] = {
      {"A2992", PressureForm::kA, "29.92"},
      {"A3000", PressureForm::kA, "30.00"},
      {"A0999", PressureForm::kA, "9.99"},
      {"Q1013", PressureForm::kQ, "29.91"},
      {"Q0999", PressureForm::kQ, "29.50"},
      {"Q1015", PressureForm::kQ, "29.97"},
      // 29.99994, where a float product is apt to end up just below a rounding step.
      {"Q1016", PressureForm::kQ, "30.00"},
      // 2000 x 0.0295275 = 59.055 exactly: the half goes to the even 59.06.
      {"Q2000", PressureForm::kQ, "59.06"},
      // 177.165 exactly: this half goes down to the even 177.16.
      {"Q6000", PressureForm::kQ, "177.16"},
      {"QNH1013", PressureForm::kQnh, "29.91"},
      {"QNH2992", PressureForm::kQnh, "29.92"},
      {"QNH1999", PressureForm::kQnh, "59.03"},
      {"QNH2000", PressureForm::kQnh, "20.00"},
      {"1013", PressureForm::kBare, "29.91"},
      {"2992", PressureForm::kBare, "29.92"},
      {"1999", PressureForm::kBare, "59.03"},
      {"2000", PressureForm::kBare, "20.00"},
      // The bare form is told by the group as a whole number: 12.5 is not, so it counts
      // as below 2000 and is read as 12.5 hPa.
      {"12.5", PressureForm::kBare, "0.37"},
      // Exponent forms, which no report holds, are read all the same; the field keeps six
      // characters of 10000000000.00 and of 2.657475E98.
      {"A1E12", PressureForm::kA, "100000"},
      {"Q9E99", PressureForm::kQ, "265747"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    RunFixture f;
    DecodePressureGroup(f.run, c.group, c.form);
    EXPECT_TRUE(f.run.report.pressureFound);
    EXPECT_EQ(c.expected, f.run.report.pressureText.view());
  }
}

// A second temperature group reaches the two-digit decoder once the first is decoded;
// it must not replace it.
TEST(DecodeTwoDigitGroup, LeavesTheDecodedValuesAsTheyAre) {
  RunFixture f;
  DecodedReport& r = f.run.report;
  r.elevationText = "450";
  DecodeTemperatureGroup(f.run, "15/08", kPlain);
  DecodePressureGroup(f.run, "Q1013", PressureForm::kQ);

  DecodeTwoDigitGroup(f.run, "12/08");
  DecodeTwoDigitGroup(f.run, "40NE");
  EXPECT_TRUE(r.temperatureFound);
  EXPECT_TRUE(r.pressureFound);
  EXPECT_EQ("15", r.temperatureText.view());
  EXPECT_EQ("-17", r.temperature2Text.view());
  EXPECT_EQ("-50", r.temperature3Text.view());
  EXPECT_EQ("5450", r.temperature2Altitude.view());
  EXPECT_EQ("29.91", r.pressureText.view());
}

}  // namespace
}  // namespace nubis
