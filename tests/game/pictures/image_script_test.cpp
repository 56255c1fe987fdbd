/*
 * Loads player pictures into scene views against a fake HTTP client and a fake decoder, so the
 * tests send no real requests. A load takes two requests in turn: a Graph call answered with JSON
 * that holds the picture's address, then a download of that address. show() starts a load,
 * http.respond() supplies an answer and http.poll() runs its handler; the download does not exist
 * until the Graph answer has been polled. The tests then compare the requested URLs and the view's
 * Image, which keeps its default sprite when a load fails. The last test reaches the same loader
 * through a whole controller and a login reply.
 */
#include "extras/pictures/image_script.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/status_script.h"
#include "platform/http/fake_http_client.h"
#include "platform/scene/scene.h"
#include "platform/services/fake_image_decoder.h"
#include "tests/game/core/controller_fixture.h"

namespace okey::test {
namespace {

constexpr const char* kToken = "123456789012345|abcdefghijklmnopqrstuvwxyz0";
constexpr const char* kPicture = "https://cdn.example/p/1.jpg";

// The fake client finds a request by its full URL, so this text must match what the loader builds
// to the character, query order included. A change to the loader's size or parameters has to be
// repeated here.
std::string graphUrl(const std::string& uid) {
    return "https://graph.example/" + uid +
           "/picture?width=74&height=74&redirect=false&access_token=" + kToken;
}

HttpResponse answer(long status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

HttpResponse graphAnswer(const std::string& url = kPicture) {
    return answer(200, R"({"data":{"url":")" + url + R"(","width":74,"height":74}})");
}

// Holds one scene with its fakes and a picture source that the views' loaders share. The source is
// declared last because its initializer uses http and decoder, which must exist by then.
class Pictures : public ::testing::Test {
  protected:
    // A list entry (picture at child 0) unless the name says it is a seat view.
    Node& view(const std::string& name = "FriendRow") {
        // The picture's depth follows from the name: "FriendRow" has it at child 0, while "Player
        // (1)" has it at child 1, then Frame's child 0, then Mask's child 0. picture() walks the
        // same two paths, so both must change together.
        Node& v = scene.root().addChild(name);
        Node* holder = &v;
        if (name.find("Player") != std::string::npos) {
            v.addChild("Name");
            holder = &v.addChild("Frame").addChild("Mask");
        }
        holder->addChild("Picture").add<Image>().setSprite("art/avatar");
        return v;
    }
    // The ids go into the view's status record before getImage() runs, since the loader is handed
    // no ids of its own here. Calling this again on the same view stands for a refresh, or for a
    // change of player when the ids differ.
    ImageScript& show(Node& v, const std::string& uid, const std::string& pid) {
        StatusScript& record = statusScriptOf(v);
        record.uniq = uid;
        record.playerid = pid;
        ImageScript& loader = imageScriptOf(v, source);
        loader.getImage();
        return loader;
    }
    static Image& picture(Node& v) {
        Node* n = v.name().find("Player") != std::string::npos ? v.child(1)->child(0)->child(0)
                                                               : v.child(0);
        return *n->get<Image>();
    }
    // Answers the Graph call and the download of `v`'s player.
    void deliver(const std::string& uid, HttpResponse image) {
        // The first poll() must run before the download is answered, because handling the Graph
        // answer is what sends it. A failed ASSERT leaves just this helper, and the test that
        // called it goes on with its own checks.
        ASSERT_TRUE(http.respond(graphUrl(uid), graphAnswer()));
        http.poll();
        ASSERT_TRUE(http.respond(kPicture, std::move(image)));
        http.poll();
    }

    Scene scene;
    FakeHttpClient http;
    FakeImageDecoder decoder;
    std::shared_ptr<const PictureSource> source = std::make_shared<const PictureSource>(
        PictureSource{http, decoder, "https://graph.example/", kToken});
};

// The second show() arrives while the first request is still open and adds none. After delivery
// the list has two entries, the Graph call and the download, so the refresh cost nothing.
TEST_F(Pictures, ASocialPlayersPictureIsAskedForOnceAndShown) {
    Node& v = view();
    show(v, "100000000000123", "7");
    show(v, "100000000000123", "7");
    EXPECT_EQ(http.requestedUrls(), std::vector<std::string>{graphUrl("100000000000123")});
    deliver("100000000000123", answer(200, fakeImageBytes(74, 74)));
    EXPECT_EQ(http.requestedUrls().size(), 2u);
    ASSERT_TRUE(picture(v).picture());
    EXPECT_EQ(picture(v).picture()->width, 74);
}

// Both views send the same Graph URL and later the same download URL, so deliver() runs twice to
// answer each pair. Different pointers show that neither view borrowed the other's decoded
// picture.
TEST_F(Pictures, ASeatAndAListEntryForOnePlayerEachGetThePicture) {
    Node& seat = view("Player (1)");
    Node& entry = view();
    show(seat, "5000000", "7");
    show(entry, "5000000", "7");
    EXPECT_EQ(http.requestedUrls().size(), 2u) << "one request per view";
    deliver("5000000", answer(200, fakeImageBytes(80, 80)));
    deliver("5000000", answer(200, fakeImageBytes(90, 90)));
    ASSERT_TRUE(picture(seat).picture());
    ASSERT_TRUE(picture(entry).picture());
    EXPECT_NE(picture(seat).picture(), picture(entry).picture());
}

TEST_F(Pictures, DeviceAccountsSendNothingAndShowTheDefault) {
    Node& v = view();
    // A picture is set beforehand so that the null check below proves show() cleared it, rather
    // than that none was ever there.
    picture(v).setPicture(std::make_shared<PixelImage>());
    show(v, "12", "7");
    EXPECT_TRUE(http.requestedUrls().empty());
    EXPECT_FALSE(picture(v).picture());
    EXPECT_EQ(picture(v).sprite(), "art/avatar");
    // Each call brings a new playerid, so it counts as another player and is not skipped as a
    // repeat. The uid 3000000 sends nothing, whereas 5000000 in the test above is asked for;
    // negative and partly numeric ids send nothing either.
    show(v, "3000000", "8");  // the boundary itself changes nothing
    show(v, "-40000000", "9");
    show(v, "", "10");
    show(v, "12abc", "11");
    EXPECT_TRUE(http.requestedUrls().empty());
}

// One failed load: the Graph answer and, if the load gets that far, the download's answer.
struct FailureCase {
    const char* what;
    HttpResponse graph;
    HttpResponse image;  // status 0: no download expected
};

class PictureFailures : public Pictures, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PictureFailures, KeepTheDefaultPicture) {
    Node& v = view();
    show(v, "5000001", "7");
    ASSERT_TRUE(http.respond(graphUrl("5000001"), GetParam().graph));
    http.poll();
    // Status alone cannot tell the cases apart: a download that never reached a server has an
    // error text and no status. A case counts as having no download when both are unset, and then
    // the Graph call must remain the sole request.
    if (GetParam().image.status != 0 || !GetParam().image.error.empty()) {
        ASSERT_TRUE(http.respond(kPicture, GetParam().image));
        http.poll();
    } else {
        EXPECT_EQ(http.requestedUrls().size(), 1u) << "nothing to download";
    }
    EXPECT_FALSE(picture(v).picture());
    EXPECT_EQ(picture(v).sprite(), "art/avatar");
}

// A transport failure fills in error and leaves status at its default, unlike a refusal such as
// 401 or 404, which has a status and no error.
HttpResponse unreachable() {
    HttpResponse r;
    r.error = "Could not resolve host";
    return r;
}

// The first five cases stop at the Graph answer and leave the image empty; the other five get a
// good address and fail at the download or the decoding. The 24 by 74 case shows that height does
// not make up for a width of 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureFailures,
    ::testing::Values(
        FailureCase{"graph refused", answer(401, R"({"error":{"message":"no"}})"), {}},
        FailureCase{"graph error in a 200", answer(200, R"({"error":{"message":"no"}})"), {}},
        FailureCase{"graph unreachable", unreachable(), {}},
        FailureCase{"not json", answer(200, "<html>"), {}},
        FailureCase{"no address", answer(200, R"({"data":{}})"), {}},
        FailureCase{"download refused", graphAnswer(), answer(404, "")},
        FailureCase{"download unreachable", graphAnswer(), unreachable()},
        FailureCase{"not an image", graphAnswer(), answer(200, "GIF89a")},
        FailureCase{"broken image", graphAnswer(), answer(200, "image:axb")},
        FailureCase{"24 pixels wide", graphAnswer(), answer(200, fakeImageBytes(24, 74))}));

// Pairs with the 24 pixel failure case to fix the limit from both sides: 24 is rejected and 25 is
// shown.
TEST_F(Pictures, APictureWiderThanTwentyFourPixelsIsShown) {
    Node& v = view();
    show(v, "5000002", "7");
    deliver("5000002", answer(200, fakeImageBytes(25, 25)));
    EXPECT_TRUE(picture(v).picture());
}

TEST_F(Pictures, AViewDestroyedWhileItsDownloadRunsIsLeftAlone) {
    Node& v = view();
    show(v, "5000003", "7");
    ASSERT_TRUE(http.respond(graphUrl("5000003"), graphAnswer()));
    http.poll();
    // Destroying the view and collecting garbage must cancel the open download, or its handler
    // would later run for a view that is gone. respond() still accepts the answer, so the zero
    // from poll() shows that the handler was dropped.
    scene.destroy(v);
    scene.collectGarbage();
    EXPECT_TRUE(http.isCancelled(kPicture));
    EXPECT_TRUE(http.respond(kPicture, answer(200, fakeImageBytes(74, 74))));
    EXPECT_EQ(http.poll(), 0u) << "a cancelled answer runs nothing";
}

// The Graph request is already out when the view is hidden, so its answer is still handled. The
// count of one shows that the handler stopped before asking for the image.
TEST_F(Pictures, AViewHiddenWhenTheAddressArrivesDoesNotDownload) {
    Node& v = view();
    show(v, "5000004", "7");
    v.setActive(false);
    ASSERT_TRUE(http.respond(graphUrl("5000004"), graphAnswer()));
    http.poll();
    EXPECT_EQ(http.requestedUrls().size(), 1u);
}

// Moving to uid 12 sends nothing itself but still cancels the first player's request. Coming back
// must not be taken for a repeat of that cancelled load, so the same URL is listed a second time.
TEST_F(Pictures, AViewThatMovesToAnotherPlayerDropsTheOldAnswerAndCanComeBack) {
    Node& v = view();
    show(v, "5000005", "7");
    show(v, "12", "8");
    EXPECT_TRUE(http.isCancelled(graphUrl("5000005")));
    show(v, "5000005", "7");
    EXPECT_EQ(http.requestedUrls().size(), 2u) << "the first player is asked for again";
}

struct SourceCase {
    const char* base;
    const char* token;
};

class UnsafeSource : public Pictures, public ::testing::WithParamInterface<SourceCase> {};

// The token goes to an HTTPS Graph host or nowhere.
TEST_P(UnsafeSource, SendsNothing) {
    // The source is replaced before show(), because show() passes the current one to the view's
    // loader.
    source = std::make_shared<const PictureSource>(
        PictureSource{http, decoder, GetParam().base, GetParam().token});
    Node& v = view();
    show(v, "5000006", "7");
    EXPECT_TRUE(http.requestedUrls().empty());
    EXPECT_EQ(picture(v).sprite(), "art/avatar");
}

// The base addresses differ in one part each: a plain http scheme, a query, user info before the
// host, and no host at all.
INSTANTIATE_TEST_SUITE_P(Cases, UnsafeSource,
                         ::testing::Values(SourceCase{"http://graph.example", kToken},
                                           SourceCase{"https://graph.example?x=", kToken},
                                           SourceCase{"https://user@graph.example", kToken},
                                           SourceCase{"https://", kToken},
                                           SourceCase{"https://graph.example", ""}));

// The copy brings an ImageScript along, but with a blank playerid. Had it kept "7", getImage()
// could take the picture as already asked for; instead the copy sends the second request without
// any call to show().
TEST_F(Pictures, ACopiedViewAsksForItsOwnPicture) {
    Node& v = view();
    show(v, "5000007", "7");
    Node& copy = scene.instantiate(v, scene.root());
    ImageScript* loader = copy.get<ImageScript>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->playerid, "");
    loader->getImage();
    EXPECT_EQ(http.requestedUrls().size(), 2u);
}

// The login reply of a social account loads the own picture as the lobby opens.
class OwnPicture : public ControllerTest {};

// The base has no trailing slash here and has one in the Pictures fixture, yet both lead to the
// same URL. Address and token are set before started(), and the request appears only after
// run(2.1), not in the frame that handles the reply.
TEST_F(OwnPicture, FollowsTheLoginReplyToTheConfiguredGraphHost) {
    settings.set("graph_base_url", "https://graph.example");
    credentials.set("graph_app_token", kToken);
    started();
    goOnline();
    ws->pushMessage(R"({"name":"Ali","uid":"100000000000555","pid":"7","score":"100"})");
    game->frame();
    EXPECT_TRUE(http.requestedUrls().empty());
    run(2.1);
    EXPECT_EQ(http.requestedUrls(), std::vector<std::string>{graphUrl("100000000000555")});
}

}  // namespace
}  // namespace okey::test
