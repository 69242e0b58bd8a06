// A QApplication for the whole test process, made once the test main has
// pointed HOME and the XDG folders at a scratch root. Pins what a widget
// test's look depends on: no animations, the Fusion style, DejaVu fonts, US
// English numbers.
#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "kelvo_app_tests";
        static char* argv[] = {name, nullptr};
        // The core formatters take the locale of numbers from the environment.
        ::setenv("LC_ALL", "en_US.UTF-8", 1);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app_ = new QApplication(argc, argv);
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
        QApplication::setFont(QFont("DejaVu Sans"));
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace
