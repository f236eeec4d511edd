/*
 * Answers message boxes from a first-in first-out script of expected steps while the object lives,
 * and records every box shown. The constructor installs the handler and keeps the one it replaces;
 * the destructor puts that one back and reports each step still unused at the line that expected
 * it. ShownBoxes turns a read past the boxes shown into a failure at the reader's line and returns
 * a shared empty box.
 */
#include "tests/support/ScriptedMsgBox.h"

#include <gtest/gtest.h>
#include <string>

ScriptedMsgBox::ScriptedMsgBox()
{
    previous_ = SetMsgBoxHandler([this](const QString& text, int style, const QString& title) {
        // thread_ is the constructing thread; a box from another thread is neither recorded nor
        // takes a step of the script.
        if (std::this_thread::get_id() != thread_) {
            ADD_FAILURE() << "message box shown on another thread [" << title.toStdString() << "] "
                          << text.toStdString();
            return MsgBoxDefaultAnswer(style);
        }
        // The box is recorded before it is checked, so shown() also holds boxes that were not
        // expected.
        shown_.push_back({text, style, title});
        if (!script_.empty()) {
            // Steps are taken strictly in order; a box whose title does not match still uses up
            // the step and gets its answer.
            const Step step = script_.front();
            script_.pop_front();
            EXPECT_EQ(step.title.toStdString(), title.toStdString()) << "box text: " << text.toStdString();
            if (!step.textPart.isEmpty()) {
                EXPECT_TRUE(text.contains(step.textPart))
                    << "box text: " << text.toStdString() << " lacks: " << step.textPart.toStdString();
            }
            return step.answer;
        }
        // With allowAny, boxes after the script has run out get their default answer without a
        // failure.
        if (!allowAny_)
            ADD_FAILURE() << "unexpected message box [" << title.toStdString() << "] " << text.toStdString();
        return MsgBoxDefaultAnswer(style);
    });
}

ScriptedMsgBox::~ScriptedMsgBox()
{
    // The previous handler goes back first, so no box after this point reaches a handler whose
    // object is being destroyed.
    SetMsgBoxHandler(std::move(previous_));
    for (const Step& s : script_)
        GTEST_MESSAGE_AT_(s.where.file_name(), int(s.where.line()),
                          ("expected message box not shown: [" + s.title.toStdString() + "]").c_str(),
                          ::testing::TestPartResult::kNonFatalFailure);
}

ScriptedMsgBox& ScriptedMsgBox::expect(const QString& title, int answer, const QString& textPart,
                                       std::source_location where)
{
    script_.push_back({title, textPart, answer, where});
    return *this;
}

ScriptedMsgBox& ScriptedMsgBox::allowAny()
{
    allowAny_ = true;
    return *this;
}

namespace {

const ShownBox& missingBox(std::size_t i, std::size_t shown, const std::source_location& where)
{
    // One static empty box serves every failed read, so the reference returned stays valid.
    static const ShownBox none;
    // The count is shown from one: reading [2] when two boxes were shown reports "message box 3
    // read, but 2 shown".
    GTEST_MESSAGE_AT_(
        where.file_name(), int(where.line()),
        ("message box " + std::to_string(i + 1) + " read, but " + std::to_string(shown) + " shown").c_str(),
        ::testing::TestPartResult::kNonFatalFailure);
    return none;
}

}   // namespace

const ShownBox& ShownBoxes::operator[](Index index) const
{
    if (index.i >= size())
        return missingBox(index.i, size(), index.where);
    return std::vector<ShownBox>::operator[](index.i);
}

const ShownBox& ShownBoxes::back(std::source_location where) const
{
    if (empty())
        return missingBox(0, 0, where);
    return std::vector<ShownBox>::back();
}
