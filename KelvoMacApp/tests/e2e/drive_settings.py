#!/usr/bin/env python3
"""Settings, themes and launch extras as a new user meets them.

drive_settings.py <Kelvo executable> <screenshot folder> <work folder>
"""
import configparser
import json
import os
import shutil
import subprocess
import sys
import time

import pyatspi

from drive_app import check, click, find_app, finish, key, named, nodes, press, screenshot, stop

APP, OUT, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
APP_FOLDER = os.path.dirname(os.path.dirname(os.path.dirname(APP)))


def make_home(name):
    home = os.path.join(WORK, name)
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, ".config", "Kelvo"))
    return home


def environment(home):
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
    return env


def launch(home, executable=APP, args=()):
    return subprocess.Popen([executable, *args], env=environment(home), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def show_tab(tab):
    if tab is not None:
        click(tab)
        time.sleep(0.5)


def window_colour(title, x=60, y=200):
    """Mean colour of a patch of the named window, as an "r,g,b" text."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], capture_output=True,
                         text=True).stdout.split()
    if not ids:
        return ""
    path = os.path.join(WORK, "patch.png")
    subprocess.run(["import", "-window", ids[0], path], check=False)
    return subprocess.run(["convert", path, "-crop", f"20x20+{x}+{y}", "-scale", "1x1!", "-format",
                           "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]", "info:"],
                          capture_output=True, text=True).stdout


def screen_colour(x, y):
    """Mean colour of a patch of the screen, as an "r,g,b" text."""
    path = os.path.join(WORK, "screen.png")
    subprocess.run(["import", "-window", "root", path], check=False)
    return subprocess.run(["convert", path, "-crop", f"20x20+{x}+{y}", "-scale", "1x1!", "-format",
                           "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]", "info:"],
                          capture_output=True, text=True).stdout


def settings_tabs_and_theme():
    home = make_home("settings")
    ignored = os.path.join(home, "Downloads", "old.iso")
    data = os.path.join(home, ".local", "share", "Kelvo")
    os.makedirs(data)
    with open(os.path.join(data, "settings.json"), "w") as f:
        json.dump({"ignored": [ignored]}, f)
    process = launch(home)
    app = find_app()
    check("the app appears", app is not None)
    if app is None:
        return stop(process)
    named(app, "label", "Overview", 15)
    key("Overview", "ctrl+comma")
    general = named(app, "page tab", "General", 15)
    check("Ctrl+, opens the settings with a General tab", general is not None)
    check("General shows the updates note",
          named(app, "label", "Updates are off in development builds.", 15) is not None)
    time.sleep(0.5)
    screenshot("settings-general.png")

    show_tab(named(app, "page tab", "Appearance", 15))
    nord = named(app, "push button", "Nord, Snow Storm and Polar Night", 15)
    check("the theme picker lists Nord", nord is not None, [name for role, name, _ in nodes(app) if role == "push button"][:20])
    time.sleep(0.5)
    screenshot("settings-appearance.png")
    before_main, before_settings = screen_colour(600, 650), window_colour("Settings", 20, 520)
    if nord:
        press(nord)
    time.sleep(1.0)
    after_main, after_settings = screen_colour(600, 650), window_colour("Settings", 20, 520)
    check("choosing Nord recolours both windows", before_main != after_main and before_settings != after_settings,
          (before_main, after_main, before_settings, after_settings))
    screenshot("settings-nord.png")

    show_tab(named(app, "page tab", "Ignored", 15))
    check("Ignored lists the path from home as ~/…", named(app, "label", "~/Downloads/old.iso", 15) is not None)
    time.sleep(0.5)
    screenshot("settings-ignored.png")
    again = named(app, "push button", "Show again", 15)
    if again:
        press(again)
    check("Show again empties the list",
          named(app, "label", "Nothing ignored. Use “Never show again” on any item to hide it from future scans.", 15) is not None)
    with open(os.path.join(data, "settings.json")) as f:
        check("Show again removes the path from settings.json", ignored not in json.dumps(json.load(f)))
    stop(process)

    config = configparser.ConfigParser()
    config.read(os.path.join(home, ".config", "Kelvo", "Kelvo.conf"))
    check('"colorTheme" is nord in the preferences', config.get("General", "colorTheme", fallback="") == "nord")
    process = launch(home)
    app = find_app()
    named(app, "label", "Overview", 15) if app else None
    time.sleep(1.0)
    relaunched = screen_colour(600, 650)
    check("Nord survives a relaunch", relaunched == after_main, (relaunched, after_main))
    stop(process)


def self_test():
    home = make_home("self-test")
    run = subprocess.run([APP, "-KelvoSelfTest"], env=environment(home), capture_output=True, text=True, timeout=60)
    check("-KelvoSelfTest passes", run.returncode == 0 and run.stdout.strip() == "✓ Self-test passed",
          (run.returncode, run.stdout, run.stderr[-300:]))
    copy = os.path.join(WORK, "broken", "Kelvo.app")
    shutil.copytree(APP_FOLDER, copy, symlinks=True)
    shutil.rmtree(os.path.join(copy, "Contents", "Resources", "KelvoKit_KelvoPhotos.bundle"))
    run = subprocess.run([os.path.join(copy, "Contents", "MacOS", "Kelvo"), "-KelvoSelfTest"], env=environment(home),
                         capture_output=True, text=True, timeout=60)
    check("a missing photos bundle fails the self-test", run.returncode == 1 and
          "✗ Self-test: KelvoKit_KelvoPhotos.bundle missing from Resources" in run.stderr.splitlines(),
          (run.returncode, run.stderr[-300:]))


def move_offer():
    home = make_home("move")
    copy = os.path.join(WORK, "downloads", "Kelvo.app")
    shutil.copytree(APP_FOLDER, copy, symlinks=True)
    plist = os.path.join(copy, "Contents", "Info.plist")
    with open(plist) as f:
        text = f.read()
    with open(plist, "w") as f:
        f.write(text.replace("<key>KelvoReleaseBuild</key>\n\t<false/>", "<key>KelvoReleaseBuild</key>\n\t<true/>"))
    process = launch(home, os.path.join(copy, "Contents", "MacOS", "Kelvo"))
    app = find_app()
    offer = named(app, "label", "Move Kelvo to the Applications folder in your home folder?", 15) if app else None
    check("a release copy in a temporary folder offers the move", offer is not None)
    time.sleep(0.5)
    screenshot("move-offer.png")
    button = named(app, "push button", "Move to Applications", 15) if app else None
    if button:
        press(button)
    try:
        process.wait(15)
    except subprocess.TimeoutExpired:
        pass
    moved = os.path.join(home, "Applications", "Kelvo.app", "Contents", "MacOS", "Kelvo")
    check("the copy lands in ~/Applications and the first one quits", os.path.exists(moved) and process.poll() is not None)
    time.sleep(2.0)
    relaunched = subprocess.run(["pgrep", "-f", moved], capture_output=True, text=True).stdout.split()
    check("the copy in ~/Applications is started", bool(relaunched))
    for pid in relaunched:
        subprocess.run(["kill", pid], check=False)


if __name__ == "__main__":
    settings_tabs_and_theme()
    self_test()
    move_offer()
    finish()
