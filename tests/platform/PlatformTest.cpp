/*
 * Tests language choice, text lookup by numeric id or string key, and the scripted platform, which
 * records each message box, answers from a queue and can request progress cancellation. Tests that
 * set a language call ResetLanguage at the end, so that later tests detect the language afresh.
 */
#include "platform/Language.h"
#include "platform/Platform.h"
#include "platform/ScriptedPlatform.h"
#include "platform/Texts.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Texts, SharedTextsInBothLanguages)
{
    SetLanguage(Language::English);
    EXPECT_EQ(Tr(5002), "Error");
    EXPECT_EQ(Tr(61450), "The right file format ");
    SetLanguage(Language::Chinese);
    EXPECT_EQ(Tr(5002), "错误");
    EXPECT_EQ(Tr(5003), "打开文件出错!");
    // The key has a text in one language only, so the Chinese lookup falls back on it.
    EXPECT_EQ(Tr("AppTitle"), "Vemo");   // one language only: shown under both
    ResetLanguage();
}

TEST(Language, FollowsVemoLangThenLocale)
{
    // ResetLanguage drops the forced language, so IsChinese reads the environment: VEMO_LANG
    // first, then the locale once LC_ALL and LC_MESSAGES are gone.
    ResetLanguage();
    ::setenv("VEMO_LANG", "zh", 1);
    EXPECT_TRUE(IsChinese());
    ::setenv("VEMO_LANG", "en", 1);
    ::setenv("LANG", "zh_CN.UTF-8", 1);
    EXPECT_FALSE(IsChinese());
    ::unsetenv("VEMO_LANG");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    EXPECT_TRUE(IsChinese());
    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_FALSE(IsChinese());
}

TEST(ScriptedPlatform, RecordsMessagesAndAnswersFromScript)
{
    // While this object lives, ShowMessage and Progress go through it, and Answer queues the
    // replies.
    CScriptedPlatform platform;
    platform.Answer(MsgAnswer::Yes);
    EXPECT_EQ(ShowMessage("Go on?", "Prompt", MsgIcon::Warning, MsgButtons::YesNo), MsgAnswer::Yes);
    // Script exhausted: the default button answers.
    EXPECT_EQ(ShowMessage("Again?", "", MsgIcon::Warning, MsgButtons::YesNo), MsgAnswer::No);
    ASSERT_EQ(platform.m_messages.size(), 2u);
    // An empty caption is recorded as "Vemo".
    EXPECT_EQ(platform.m_messages[1].caption, "Vemo");
    // With 2, the first SetPosition leaves the cancel flag clear and the second sets it.
    platform.CancelProgressAfter(2);
    Progress().OpenProgress();
    Progress().SetPosition(10);
    EXPECT_FALSE(Progress().m_bCancelRequested);
    Progress().SetPosition(20);
    EXPECT_TRUE(Progress().m_bCancelRequested);
}

TEST(MessageBox, QuestionsCarryTheirTextKeyAndEveryFrontEndFallsBackOnOneTable)
{
    SetLanguage(Language::Chinese);
    {
        CScriptedPlatform platform;
        EXPECT_EQ(ShowTextMessage("TopologyQuestion", Tr(5002), MsgIcon::Warning, MsgButtons::YesNo), MsgAnswer::No);
        ASSERT_EQ(platform.m_messages.size(), 1u);
        EXPECT_EQ(platform.m_messages[0].textId, "TopologyQuestion");
        EXPECT_EQ(platform.m_messages[0].text, Tr("TopologyQuestion"));   // in the chosen language
        ShowTextMessage(5003);
        // A numeric id is recorded as its decimal string.
        EXPECT_EQ(platform.m_messages[1].textId, "5003");
        ShowMessage("built on the spot");
        EXPECT_TRUE(platform.m_messages[2].textId.empty());
    }
    ResetLanguage();

    // Without a front end, and with a script that has run out, a box gets the safe button.
    const std::pair<MsgButtons, MsgAnswer> safe[] = {
        {MsgButtons::Ok, MsgAnswer::Ok},           {MsgButtons::OkCancel, MsgAnswer::Cancel},
        {MsgButtons::YesNo, MsgAnswer::No},        {MsgButtons::YesNoCancel, MsgAnswer::No},
        {MsgButtons::AbortRetryIgnore, MsgAnswer::Abort},
    };
    // Each button set is checked three ways: DefaultAnswer, ShowMessage with no platform (the
    // scoped one is gone), and ShowMessage with a fresh platform whose queue is empty.
    for (const auto& [buttons, answer] : safe) {
        EXPECT_EQ(DefaultAnswer(buttons), answer);
        EXPECT_EQ(ShowMessage("?", "", MsgIcon::Question, buttons), answer);
        CScriptedPlatform platform;
        EXPECT_EQ(ShowMessage("?", "", MsgIcon::Question, buttons), answer);
    }
}
