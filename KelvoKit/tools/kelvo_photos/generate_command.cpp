// generate: a library of procedural scenes with everything the photo work
// must tell apart, and a truth file of which ids are what. Scene i takes a
// role by i % 10: 0 a series of three (a sharp frame, then two moved,
// exposed and focused a little differently), 1 an exact copy within 1 s (a
// duplicate set) and a quality-70 re-encode within 2 s (listed apart: it is
// no exact copy), 2 a blurred photo, 3 a text screenshot, 4 a Live
// Photo pair, 5 a member of the album "Trip", and every scene with i % 7 == 6
// is a favourite. Once per library: two MJPG videos grown past 100 MB by a
// sparse tail, a burst of four, and a hidden, a shared-only, an audio, a
// cloud-only and a missing-files asset.

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "KelvoKit/tools/kelvo_photos/arguments.h"
#include "KelvoKit/tools/kelvo_photos/commands.h"
#include "KelvoKit/tools/kelvo_photos/json_line.h"
#include "KelvoKit/tools/kelvo_photos/library_access.h"
#include "KelvoKit/tools/kelvo_photos/scene_painter.h"

namespace kelvo::photos_tool {

namespace {

namespace fs = std::filesystem;
namespace pv = platform::photo_values;

constexpr double kFirstDate = 1'717'200'000;  // 2024-06-01
// One hour between scenes, so scene 24 falls a day after scene 0. The shots of one scene lie at
// most 2 s apart and can't run into the next scene.
constexpr double kSceneSpacing = 3600;
constexpr std::int64_t kLargeVideoBytes = 110'000'000;

// The lists of the truth file; a list of sets for series and duplicates.
struct Truth {
    // Every list exists from the start, so one that no asset joins is written as [] and not left
    // out.
    nlohmann::ordered_json json = {
        {"duplicateSets", nlohmann::json::array()}, {"series", nlohmann::json::array()},
        {"blurred", nlohmann::json::array()},       {"screenshots", nlohmann::json::array()},
        {"largeVideos", nlohmann::json::array()},   {"livePhotos", nlohmann::json::array()},
        {"favorites", nlohmann::json::array()},     {"albumMembers", nlohmann::json::array()},
        {"hidden", nlohmann::json::array()},        {"sharedOnly", nlohmann::json::array()},
        {"audio", nlohmann::json::array()},         {"cloudOnly", nlohmann::json::array()},
        {"missingFiles", nlohmann::json::array()},  {"reencodedCopies", nlohmann::json::array()}};
};

// Specs of the library to be, with the truth lists (and sets) each joins;
// ids are known only once the specs are added.
class Plan {
public:
    explicit Plan(fs::path staging) : staging_(std::move(staging)) {}

    // The returned index stands for the asset until addAssets gives out ids. specs and tags must
    // grow together, since tags[k] is read as the lists of specs[k].
    std::size_t add(platform::FolderAssetSpec spec, std::vector<std::string> lists) {
        specs.push_back(std::move(spec));
        tags.push_back(std::move(lists));
        return specs.size() - 1;
    }

    // imwrite picks the format from the ending of the name, so the quality matters for the .JPG
    // names and not for the .png screenshots. Names must be unique within the staging folder, or a
    // later picture replaces an earlier one.
    std::string writeImage(const cv::Mat& image, const std::string& name, int quality = 92) {
        const fs::path file = staging_ / name;
        if (!cv::imwrite(file.string(), image, {cv::IMWRITE_JPEG_QUALITY, quality}))
            throw std::runtime_error("cannot write " + file.string());
        return file.string();
    }

    std::string writeBytes(const std::string& bytes, const std::string& name) {
        const fs::path file = staging_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

    // Written at 10 frames a second, so 5 frames last half a second and 30 last three. The writer
    // closes the file when it goes out of scope on return, so the path must not be read before
    // that.
    std::string writeVideo(const ScenePainter& painter, std::uint64_t scene, int frames, const std::string& name) {
        const fs::path file = staging_ / name;
        cv::VideoWriter writer(file.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10,
                               cv::Size(painter.width(), painter.height()));
        if (!writer.isOpened()) throw std::runtime_error("cannot write " + file.string());
        const cv::Mat base = painter.scene(scene);
        // The second argument is scene * 100 + f: scene 14 with 5 frames uses 1400 to 1404. Videos
        // of different scenes share no number as long as none has more than 100 frames.
        for (int f = 0; f < frames; ++f) writer.write(painter.nearIdentical(base, scene * 100 + static_cast<unsigned>(f)));
        return file.string();
    }

    std::vector<platform::FolderAssetSpec> specs;
    std::vector<std::vector<std::string>> tags;
    // Both hold indexes into specs, which generate_command turns into ids after addAssets.
    std::vector<std::vector<std::size_t>> duplicateSets;
    std::vector<std::vector<std::size_t>> series;

private:
    fs::path staging_;
};

// The size comes from the painter and is not read from the file, so the file must hold a picture
// of that size. Several specs may name one file, as the exact copy does.
platform::FolderAssetSpec photo(const ScenePainter& painter, double date, const std::string& file,
                                const std::string& name) {
    platform::FolderAssetSpec spec;
    spec.creationDate = date;
    spec.pixelWidth = painter.width();
    spec.pixelHeight = painter.height();
    spec.resources.push_back(platform::FolderResourceSpec{pv::kResourcePhoto, name, file, false, 0});
    return spec;
}

// Index 7 gives IMG_00007.JPG, and index 10 with "_1" gives IMG_00010_1.JPG. The buffer has room
// for a 20-digit index and a suffix of up to 19 characters; snprintf cuts off anything longer.
std::string imageName(std::uint64_t index, const char* suffix = "") {
    char name[48];
    std::snprintf(name, sizeof name, "IMG_%05llu%s.JPG", static_cast<unsigned long long>(index), suffix);
    return name;
}

// Roles that need several assets or a special spec add them in their case and return. The blurred
// and plain roles break out of the switch and share the single photo added at the end.
void planScene(Plan& plan, const ScenePainter& painter, std::uint64_t i) {
    const double date = kFirstDate + static_cast<double>(i) * kSceneSpacing;
    const cv::Mat scene = painter.scene(i);
    const std::string name = imageName(i);
    std::vector<std::string> lists;
    // Separate from the i % 10 role, so the two combine: scene 13 is a favourite screenshot and
    // scene 20 a favourite series. This only fills the truth list; each branch sets isFavorite by
    // the same test, and the two must stay in step.
    if (i % 7 == 6) lists.push_back("favorites");
    if (i % 10 == 5) lists.push_back("albumMembers");

    switch (i % 10) {
        case 0: {  // a near-identical series
            std::vector<std::size_t> set;
            for (std::uint64_t shot = 0; shot < 3; ++shot) {
                const cv::Mat frame = shot == 0 ? scene : ScenePainter::seriesFrame(scene, shot);
                // The temporary string lives until the end of the whole statement, so the pointer
                // is still good while imageName reads it.
                const std::string shotName = imageName(i, shot ? ("_" + std::to_string(shot)).c_str() : "");
                auto spec = photo(painter, date + static_cast<double>(shot), plan.writeImage(frame, shotName), shotName);
                // Only the sharp first frame is the favourite and joins the lists. In scene 20
                // that is IMG_00020.JPG, while the _1 and _2 frames carry no tags.
                spec.isFavorite = shot == 0 && i % 7 == 6;
                set.push_back(plan.add(std::move(spec), shot == 0 ? lists : std::vector<std::string>{}));
            }
            plan.series.push_back(set);
            return;
        }
        case 1: {  // the original, an exact copy and a re-encoded copy within 2 s
            const std::string file = plan.writeImage(scene, name);
            const std::string again = plan.writeImage(scene, imageName(i, "_re"), 70);
            auto original = photo(painter, date, file, name);
            original.isFavorite = i % 7 == 6;
            // Both specs name the same staged file, which is what makes the copy exact. A braced
            // list is evaluated from left to right, so the original comes first in the set.
            plan.duplicateSets.push_back(
                {plan.add(std::move(original), lists), plan.add(photo(painter, date + 1, file, name), {})});
            // Its size differs by more than the exact-copy rule allows, so it
            // is no duplicate; its twin is one already, so no similar group either.
            plan.add(photo(painter, date + 2, again, imageName(i, "_re")), {"reencodedCopies"});
            return;
        }
        // Only the tag is set here; the picture itself is blurred after the switch, under the same
        // i % 10 test.
        case 2: lists.push_back("blurred"); break;
        case 3: {
            char shotName[64];
            std::snprintf(shotName, sizeof shotName, "Screenshot %05llu.png", static_cast<unsigned long long>(i));
            auto spec = photo(painter, date, plan.writeImage(painter.screenshot(i), shotName), shotName);
            spec.mediaSubtypes = pv::kSubtypeScreenshot;
            spec.isFavorite = i % 7 == 6;
            lists.push_back("screenshots");
            plan.add(std::move(spec), lists);
            return;
        }
        case 4: {  // a Live Photo: the still and its paired video
            auto spec = photo(painter, date, plan.writeImage(scene, name), name);
            spec.mediaSubtypes = pv::kSubtypeLivePhoto;
            spec.isFavorite = i % 7 == 6;
            const std::string movie = "IMG_" + std::to_string(i) + ".AVI";
            // The video is a second resource of the same asset, so the pair has one id in the
            // truth file.
            spec.resources.push_back(platform::FolderResourceSpec{
                pv::kResourcePairedVideo, movie, plan.writeVideo(painter, i, 5, movie), false, 0});
            lists.push_back("livePhotos");
            plan.add(std::move(spec), lists);
            return;
        }
        default: break;
    }
    const cv::Mat shown = i % 10 == 2 ? ScenePainter::blurred(scene) : scene;
    auto spec = photo(painter, date, plan.writeImage(shown, name), name);
    spec.isFavorite = i % 7 == 6;
    plan.add(std::move(spec), lists);
}

// Dates start where the next scene would have been, and the scene numbers used here begin at
// `scenes`, so none repeats a number planScene used. With --scenes 0 these assets are still added.
void planSpecials(Plan& plan, const ScenePainter& painter, std::uint64_t scenes) {
    const double after = kFirstDate + static_cast<double>(scenes) * kSceneSpacing;
    for (std::uint64_t v = 0; v < 2; ++v) {
        const std::string movie = "MOV_" + std::to_string(v) + ".AVI";
        platform::FolderAssetSpec spec;
        spec.mediaType = platform::MediaType::video;
        spec.creationDate = after + static_cast<double>(v) * 60;
        spec.pixelWidth = painter.width();
        spec.pixelHeight = painter.height();
        // Matches the 30 frames written at 10 a second. The staged file stays small; the
        // 110'000'000 bytes are only asked for in the resource spec.
        spec.duration = 3;
        spec.resources.push_back(platform::FolderResourceSpec{
            pv::kResourceVideo, movie, plan.writeVideo(painter, scenes + v, 30, movie), false, kLargeVideoBytes});
        plan.add(std::move(spec), {"largeVideos"});
    }
    const cv::Mat burstScene = painter.scene(scenes + 10);
    for (std::uint64_t shot = 0; shot < 4; ++shot) {
        const std::string name = imageName(scenes + 10, ("_b" + std::to_string(shot)).c_str());
        // The four shots lie 0.2 s apart, from 600.0 to 600.6 s after the scenes. They share one
        // burst identifier, the first is the pick, and they join no truth list.
        auto spec = photo(painter, after + 600 + static_cast<double>(shot) * 0.2,
                          plan.writeImage(painter.nearIdentical(burstScene, shot), name), name);
        spec.burstIdentifier = "BURST-" + std::to_string(scenes);
        spec.isBurstPick = shot == 0;
        plan.add(std::move(spec), {});
    }
    // An ordinary photo that each caller changes in one respect before adding it. k sets both the
    // scene number and the minute, so k = 3 is dated 1380 s after the scenes, before the audio at
    // 1800.
    auto special = [&](std::uint64_t k) {
        const std::string name = imageName(scenes + 20 + k);
        return photo(painter, after + 1200 + static_cast<double>(k) * 60,
                     plan.writeImage(painter.scene(scenes + 20 + k), name), name);
    };
    auto hidden = special(0);
    hidden.isHidden = true;
    plan.add(std::move(hidden), {"hidden"});
    auto shared = special(1);
    shared.sourceType = pv::kSourceCloudShared;
    plan.add(std::move(shared), {"sharedOnly"});
    auto cloud = special(2);
    cloud.resources[0].cloudOnly = true;
    plan.add(std::move(cloud), {"cloudOnly"});
    auto missing = special(3);
    // The picture was staged, but the spec no longer names it, so the resource is listed without a
    // source file.
    missing.resources[0].sourceFile.reset();
    plan.add(std::move(missing), {"missingFiles"});

    // Filler of 4096 equal bytes, not playable sound; the duration below is simply stated.
    const std::string sound = plan.writeBytes(std::string(4096, '\x55'), "Memo.m4a");
    platform::FolderAssetSpec audio;
    audio.mediaType = platform::MediaType::audio;
    audio.creationDate = after + 1800;
    audio.duration = 12;
    audio.resources.push_back(platform::FolderResourceSpec{pv::kResourceAudio, "Memo.m4a", sound, false, 0});
    plan.add(std::move(audio), {"audio"});
}

}  // namespace

// Plans and stages everything first, then adds all assets in one call, and only then builds the
// truth lists and albums, because both need the ids that call returns.
int generate_command(const Invocation& invocation) {
    auto args = parse_arguments(invocation.args, {"seed", "scenes", "megapixels", "truth"}, {});
    if (!args) return fail(invocation, kUsage, args.error());
    // A missing option becomes empty text, which parse_integer turns away, so missing and
    // malformed numbers end in the same usage error.
    const auto seed = parse_integer(args->value("seed").value_or(""));
    const auto scenes = parse_integer(args->value("scenes").value_or(""));
    if (args->positional.size() != 1 || !seed || !scenes || *scenes < 0)
        return fail(invocation, kUsage, "generate needs LIB, --seed S and --scenes N");
    double megapixels = 0.3;
    if (auto text = args->value("megapixels")) {
        try {
            megapixels = std::stod(*text);
        } catch (const std::exception&) {
            // Zero fails the range check below, so unreadable text gets the same message as a
            // number out of range.
            megapixels = 0;
        }
        // Written as a negated range so that NaN, which stod accepts, is refused too.
        if (!(megapixels > 0 && megapixels <= 100)) return fail(invocation, kUsage, "--megapixels takes 0 < M <= 100");
    }
    // Solves width x height = pixels for a 4:3 picture. 0.3 megapixels gives sqrt(400000), cut to
    // 632, and a height of 474. Tiny values are held at 8 x 6.
    const int width = std::max(8, static_cast<int>(std::sqrt(megapixels * 1e6 * 4 / 3)));
    const int height = std::max(6, width * 3 / 4);

    auto library = open_library(args->positional[0], invocation.err);
    if (!library) return fail(invocation, kFailure, library.error());
    std::string stagingTemplate = (fs::temp_directory_path() / "kelvo-photos-generate-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so stagingTemplate holds the real folder name
    // only after this call.
    if (!::mkdtemp(stagingTemplate.data())) return fail(invocation, kFailure, "cannot make a staging folder");
    const fs::path staging = stagingTemplate;
    // Removes the staging folder on each return from here on. The files must last until addAssets
    // is done, and the error_code form keeps a failed removal from throwing out of the destructor.
    struct Cleanup {
        fs::path path;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } cleanup{staging};

    const ScenePainter painter(static_cast<std::uint64_t>(*seed), width, height);
    Plan plan(staging);
    for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(*scenes); ++i) planScene(plan, painter, i);
    planSpecials(plan, painter, static_cast<std::uint64_t>(*scenes));

    // The k-th id is taken to belong to the k-th spec; the tags, duplicate sets and series below
    // all rest on that order.
    auto ids = (*library)->addAssets(plan.specs);
    if (!ids) return fail(invocation, kFailure, ids.error().message);

    Truth truth;
    std::vector<std::string> members;
    for (std::size_t k = 0; k < ids->size(); ++k)
        for (const auto& list : plan.tags[k]) {
            truth.json[list].push_back((*ids)[k]);
            if (list == "albumMembers") members.push_back((*ids)[k]);
        }
    for (const auto& set : plan.duplicateSets) {
        auto& out = truth.json["duplicateSets"].emplace_back(nlohmann::json::array());
        for (auto k : set) out.push_back((*ids)[k]);
    }
    for (const auto& set : plan.series) {
        auto& out = truth.json["series"].emplace_back(nlohmann::json::array());
        for (auto k : set) out.push_back((*ids)[k]);
    }
    // The album is made even without members: with five scenes or fewer, no i % 10 is 5.
    if (auto album = (*library)->addAlbum("Trip", pv::kCollectionSubtypeRegular, true, members); !album)
        return fail(invocation, kFailure, album.error().message);
    if (auto sharedAlbum = (*library)->addAlbum("Shared with me", pv::kCollectionSubtypeCloudShared, false,
                                                truth.json["sharedOnly"].get<std::vector<std::string>>());
        !sharedAlbum)
        return fail(invocation, kFailure, sharedAlbum.error().message);

    // By now the library is filled, so a failure here returns an error but leaves the assets and
    // albums in place.
    if (auto file = args->value("truth")) {
        std::ofstream out(*file);
        out << truth.json.dump(2) << "\n";
        // A stream that failed to open stays failed, so this one test covers the open as well.
        if (!out) return fail(invocation, kFailure, *file + ": cannot be written");
    }
    nlohmann::ordered_json generated = nlohmann::ordered_json::object();
    json_path::put(generated, "library", (*library)->root());
    generated["assets"] = ids->size();
    generated["truth"] = truth.json;
    invocation.out << json_line(generated) << "\n";
    return kDone;
}

}  // namespace kelvo::photos_tool
