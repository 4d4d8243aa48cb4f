// Runs the built `vorn` tool in a throw-away home with given standard input, for our commands.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

#include "support/TestFiles.h"

namespace vorn::cli {

// exitCode is -1 when the process did not exit normally (crashed, was killed or timed out).
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CliHome {
  public:
    CliHome() { EXPECT_TRUE(dir_.isValid()); }

    // The home path as std::string; an empty relative gives the home folder itself.
    std::string Path(const std::string& relative = {}) const {
        const std::string base = dir_.path().toStdString();
        return relative.empty() ? base : base + "/" + relative;
    }
    // Writes a file (a password file, a folder's content) under the home.
    std::string Write(const std::string& relative, const std::string& content) const {
        // Parent folders are not created, so they must already exist. QFile WriteOnly truncates,
        // so writing an existing name replaces its content.
        QFile f(QString::fromStdString(Path(relative)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.data(), static_cast<qint64>(content.size()));
        // Returns the full path, ready to pass to the tool as an argument.
        return Path(relative);
    }
    std::string Read(const std::string& relative) const {
        return testsupport::ReadWholeFile(Path(relative));
    }

    // Sets up the same home layout as VornHome::Run: HOME and the XDG config, data and system
    // folders all point inside the temp dir.
    CliRun Run(const QStringList& args, const std::string& input = {}) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(Path()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(Path("config")));
        env.insert("XDG_DATA_HOME", QString::fromStdString(Path("data")));
        env.insert("XDG_CONFIG_DIRS", QString::fromStdString(Path("system")));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VORN_BIN_DIR "/vorn"), args);
        // The input is sent to the tool's stdin, and closing the channel gives it end-of-file.
        // With empty input the tool sees end-of-file at once and never waits on a terminal.
        process.write(input.data(), static_cast<qint64>(input.size()));
        process.closeWriteChannel();
        // At most 30 seconds per run.
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

  private:
    QTemporaryDir dir_;
};

// Turns a brace list of std::string into arguments, decoding each as UTF-8 so Cyrillic text
// reaches the tool intact.
inline QStringList Args(std::initializer_list<std::string> args) {
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromStdString(a);
    return list;
}

}  // namespace vorn::cli
