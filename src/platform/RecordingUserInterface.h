// A UserInterface for tests: records every call and answers questions from a script.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UserInterface.h"

namespace vorn::platform {

class RecordingUserInterface : public UserInterface {
  public:
    enum class Kind { Message, Question, Beep };

    struct Call {
        Kind kind;
        std::string text;  // empty for a beep
        MessageIcon icon = MessageIcon::Plain;
        std::string title;
        bool answer = false;  // what a question was answered
    };

    // Answers for the coming questions, in order; when none is left, defaultAnswer is given
    // (No, unless a test says otherwise), so an unexpected question never goes on.
    void QueueAnswer(bool yes) {
        std::lock_guard lock(mutex_);
        answers_.push_back(yes);
    }
    // Answers for the coming three-way questions, in order; Cancel when none is left.
    void QueueChoice(Answer answer) {
        std::lock_guard lock(mutex_);
        choices_.push_back(answer);
    }
    void SetDefaultAnswer(bool yes) {
        std::lock_guard lock(mutex_);
        defaultAnswer_ = yes;
    }

    void Message(std::string_view text, MessageIcon icon = MessageIcon::Information,
                 std::string_view title = {}) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({Kind::Message, std::string(text), icon, std::string(title), false});
    }

    bool Ask(std::string_view text, MessageIcon icon = MessageIcon::Question,
             std::string_view title = {}) override {
        std::lock_guard lock(mutex_);
        bool answer = defaultAnswer_;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        calls_.push_back({Kind::Question, std::string(text), icon, std::string(title), answer});
        return answer;
    }

    Answer AskOrCancel(std::string_view text, MessageIcon icon = MessageIcon::Question,
                       std::string_view title = {}) override {
        std::lock_guard lock(mutex_);
        Answer answer = Answer::Cancel;
        if (!choices_.empty()) {
            answer = choices_.front();
            choices_.pop_front();
        }
        calls_.push_back(
            {Kind::Question, std::string(text), icon, std::string(title), answer == Answer::Yes});
        return answer;
    }

    void Beep() override {
        std::lock_guard lock(mutex_);
        calls_.push_back({Kind::Beep, {}, MessageIcon::Plain, {}, false});
    }

    // Every call so far, in order.
    std::vector<Call> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // The texts of the messages (not questions) so far, in order.
    std::vector<std::string> Messages() const { return TextsOf(Kind::Message); }
    std::vector<std::string> Questions() const { return TextsOf(Kind::Question); }
    std::size_t Beeps() const {
        std::lock_guard lock(mutex_);
        std::size_t count = 0;
        for (const Call& call : calls_)
            count += call.kind == Kind::Beep ? 1 : 0;
        return count;
    }
    // Scripted answers that no question used.
    std::size_t UnusedAnswers() const {
        std::lock_guard lock(mutex_);
        return answers_.size() + choices_.size();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
        answers_.clear();
        choices_.clear();
    }

  private:
    std::vector<std::string> TextsOf(Kind kind) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> texts;
        for (const Call& call : calls_)
            if (call.kind == kind)
                texts.push_back(call.text);
        return texts;
    }

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::deque<bool> answers_;
    std::deque<Answer> choices_;
    bool defaultAnswer_ = false;
};

}  // namespace vorn::platform
