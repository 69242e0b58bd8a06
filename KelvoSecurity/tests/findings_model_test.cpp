/*
 * Pins down the plain data side of the security report: the texts and raw values of its
 * enumerations, the mapping from settings addresses to panels, counting and ordering of findings,
 * and the wording and trust of signature kinds. Nothing here needs an environment or files; each
 * test builds its values in place and compares results exactly. A changed user-visible text
 * therefore has to be changed here as well. The two helpers at the top build findings and flatten
 * them to strings for the ordering test.
 */
#include <gtest/gtest.h>

#include "KelvoSecurity/code_signature.h"
#include "KelvoSecurity/security_report.h"
#include "KelvoSecurity/settings_pane.h"
#include "KelvoSecurity/signature_kind.h"

namespace kelvo::security {
namespace {

// Findings that don't care about identity share the id "x", which is why it shows up in the
// expected strings below.
Finding make(Area area, Severity severity, std::string title, std::string id = "x") {
    Finding f;
    f.id = std::move(id);
    f.area = area;
    f.severity = severity;
    f.title = std::move(title);
    return f;
}

// Joins title and id, so that two findings with the same title can still be told apart when their
// order is checked.
std::vector<std::string> titles(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) out.push_back(f.title + "/" + f.id);
    return out;
}

TEST(FindingsModel, EnumerationTextsAndRawValues) {
    EXPECT_EQ(label(Severity::review), "Worth a look");
    EXPECT_EQ(label(Severity::attention), "Needs attention");
    EXPECT_EQ(title(Area::loginItems), "Runs at login");
    EXPECT_EQ(symbol(Area::extensions), "puzzlepiece.extension");
    // 3 is the highest severity accepted. The neighbours outside the range, 4 and -1, give nullopt
    // rather than being clamped to the nearest severity.
    EXPECT_EQ(severityFromRaw(3), Severity::attention);
    EXPECT_EQ(severityFromRaw(4), std::nullopt);
    EXPECT_EQ(severityFromRaw(-1), std::nullopt);
    EXPECT_EQ(areaFromRaw("loginItems"), Area::loginItems);
    // A text that matches no area exactly gives nullopt; there is no fallback area.
    EXPECT_EQ(areaFromRaw("Settings"), std::nullopt);
    EXPECT_EQ(SettingsPane::privacy("Privacy_Microphone"),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone");
}

TEST(FindingsModel, EveryPaneHasItsSettingsHereOrNone) {
    using platform::SettingsPanel;
    // A privacy address with a section, such as the camera one, leads to the same panel as the
    // bare privacy pane. Panes with no counterpart here and foreign addresses both give nullopt.
    const std::pair<std::string, std::optional<SettingsPanel>> cases[] = {
        {std::string(SettingsPane::fileVault), SettingsPanel::diskEncryption},
        {std::string(SettingsPane::firewall), SettingsPanel::firewall},
        {std::string(SettingsPane::softwareUpdate), SettingsPanel::updates},
        {std::string(SettingsPane::sharing), SettingsPanel::sharing},
        {std::string(SettingsPane::users), SettingsPanel::users},
        {std::string(SettingsPane::privacyPane), SettingsPanel::appPermissions},
        {SettingsPane::privacy("Privacy_Camera"), SettingsPanel::appPermissions},
        {std::string(SettingsPane::loginItems), std::nullopt},
        {std::string(SettingsPane::profiles), std::nullopt},
        {"https://example.org/", std::nullopt},
    };
    for (const auto& [address, panel] : cases) EXPECT_EQ(SettingsPane::panel(address), panel) << address;
}

TEST(FindingsModel, EmptyReportCountsNothing) {
    SecurityReport report;
    // Goes through every severity and area, so a report without findings has to answer each of
    // them with zero or an empty list.
    for (Severity s : kAllSeverities) EXPECT_EQ(report.count(s), 0u);
    for (Area a : kAllAreas) EXPECT_TRUE(report.findingsIn(a).empty());
}

TEST(FindingsModel, CountIsExactSeverity) {
    SecurityReport report;
    report.findings = {make(Area::apps, Severity::review, "a"), make(Area::settings, Severity::attention, "b"),
                       make(Area::profiles, Severity::review, "c")};
    // The count is no threshold: the attention finding ranks above review but isn't added, so the
    // result is 2 and not 3.
    EXPECT_EQ(report.count(Severity::review), 2u);
    EXPECT_EQ(report.count(Severity::attention), 1u);
    EXPECT_EQ(report.count(Severity::ok), 0u);
}

TEST(FindingsModel, AreaViewSortsBySeverityThenCodePointsStably) {
    SecurityReport report;
    // The input is shuffled on purpose. Attention comes first, then review, then info, which puts
    // "zzz" ahead of "aaa". Within info, code points decide: "C" (0x43), "Z" (0x5A), "a" (0x61),
    // "s" (0x73), so "Zeta" precedes "alpha", unlike in a dictionary. The two "same" findings
    // compare equal and keep their input order, and the settings finding drops out.
    report.findings = {
        make(Area::apps, Severity::review, "aaa"),
        make(Area::apps, Severity::info, "alpha"),
        make(Area::settings, Severity::attention, "other area"),
        make(Area::apps, Severity::attention, "zzz"),
        make(Area::apps, Severity::info, "Zeta"),
        make(Area::apps, Severity::info, "same", "first"),
        // "é" decomposed: canonically equal to the composed title below.
        make(Area::apps, Severity::info, "Caf\u0065\u0301", "decomposed"),
        make(Area::apps, Severity::info, "same", "second"),
        make(Area::apps, Severity::info, "Caf\u00e9", "composed"),
    };
    EXPECT_EQ(titles(report.findingsIn(Area::apps)),
              (std::vector<std::string>{"zzz/x", "aaa/x", "Caf\u0065\u0301/decomposed", "Caf\u00e9/composed",
                                        "Zeta/x", "alpha/x", "same/first", "same/second"}));
    // Kept before sorting, only "info" ones: the order the whole view has.
    std::vector<std::string> infoTitles;
    for (const Finding* finding : report.orderedIn(Area::apps, [](const Finding& f) { return f.severity == Severity::info; }))
        infoTitles.push_back(finding->title + "/" + finding->id);
    // The filter removes "zzz" and "aaa"; the six left must stand in the same relative order as in
    // the full view.
    EXPECT_EQ(infoTitles, (std::vector<std::string>{"Caf\u0065\u0301/decomposed", "Caf\u00e9/composed", "Zeta/x",
                                                    "alpha/x", "same/first", "same/second"}));
}

TEST(SignatureKindTest, Summaries) {
    struct Case {
        SignatureKind kind;
        std::string summary;
    };
    // Signer and team appear when known, and the wording falls back to "an identified developer"
    // or "a developer certificate" without them. The App Store text leaves the team out even
    // though one is given.
    const Case cases[] = {
        {SignatureKind::appStore("T1"), "From the App Store"},
        {SignatureKind::developerID("T1", "Jane", true), "Signed by Jane (T1), notarized by Apple"},
        {SignatureKind::developerID("T1", std::nullopt, false), "Signed by an identified developer (T1), not notarized"},
        {SignatureKind::developerID(std::nullopt, std::nullopt, false), "Signed by an identified developer, not notarized"},
        {SignatureKind::otherCertificate(std::nullopt, std::nullopt), "Signed by a developer certificate, not for distribution"},
        {SignatureKind::otherCertificate("T2", "Bob"), "Signed by Bob (T2), not for distribution"},
        {SignatureKind::broken("bad"), "Signature doesn't match the file (bad)"},
        {SignatureKind::apple(), "Matches the distribution's package"},
        {SignatureKind::adHoc(), "Ad-hoc signed (no developer identity)"},
        {SignatureKind::unsignedCode(), "Not signed"},
        {SignatureKind::missing(), "The program is missing"},
        {SignatureKind::unreadable(), "Owned by the system; Kelvo can't read it to check the signature"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.kind.summary(), c.summary);
}

TEST(SignatureKindTest, TrustTeamAndEquality) {
    // A missing team doesn't cost the App Store its trust. For a developer ID the notarized flag
    // alone decides between the two cases below, as team and signer are the same.
    EXPECT_TRUE(SignatureKind::appStore(std::nullopt).isTrustedDistribution());
    EXPECT_TRUE(SignatureKind::apple().isTrustedDistribution());
    EXPECT_TRUE(SignatureKind::developerID("T", "S", true).isTrustedDistribution());
    EXPECT_FALSE(SignatureKind::developerID("T", "S", false).isTrustedDistribution());
    EXPECT_FALSE(SignatureKind::otherCertificate("T", "S").isTrustedDistribution());
    EXPECT_EQ(SignatureKind::appStore("T").team(), "T");
    EXPECT_EQ(SignatureKind::otherCertificate("T", "S").team(), "T");
    EXPECT_EQ(SignatureKind::apple().team(), std::nullopt);
    // Equality covers the details as well as the kind: a different notarized flag or a different
    // failure reason makes two values unequal.
    EXPECT_NE(SignatureKind::developerID("T", "S", true), SignatureKind::developerID("T", "S", false));
    EXPECT_NE(SignatureKind::broken("a"), SignatureKind::broken("b"));
}

TEST(CleanSigner, RemovesPrefixesAndTrailingTeam) {
    struct Case {
        std::string in, out;
    };
    // One known prefix and one closing parenthesised group are removed. "Acme (Europe) Ltd
    // (TEAM1)" keeps its inner group, "Name (open" has no closing bracket and stays whole, and the
    // "Twice" row shows that a second prefix is left in place.
    const Case cases[] = {
        {"Developer ID Application: Jane Doe (AB12CD34)", "Jane Doe"},
        {"Apple Development: dev@example.com (XYZ)", "dev@example.com"},
        {"Developer ID Application: Acme (Europe) Ltd (TEAM1)", "Acme (Europe) Ltd"},
        {"Mac Developer: Name (open", "Name (open"},
        {"Plain Name", "Plain Name"},
        {"Apple Distribution: Developer ID Application: Twice (T)", "Developer ID Application: Twice"},
    };
    for (const Case& c : cases) EXPECT_EQ(CodeSignature::cleanSigner(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kelvo::security
