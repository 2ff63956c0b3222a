#include "RegIniFile.h"

#include "Application.h"
#include "Convert.h"
#include "Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <utility>
#include <vector>

namespace platform {

namespace {

const QString kName = QStringLiteral("Glyphora");

// $XDG_CONFIG_HOME/Glyphora/Glyphora.conf; a relative XDG_CONFIG_HOME is
// ignored, as the base directory rules ask.
QString settingsFileName()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + u'/' + kName + u'/' + kName + QStringLiteral(".conf");
}

std::unique_ptr<QSettings> openSettings(const QString& fileName)
{
    auto settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
    // Each sync writes a temporary file and renames it over the old one.
    settings->setAtomicSyncRequired(true);
    return settings;
}

// The first of Glyphora.conf.bad, Glyphora.conf.bad.2, ... that is not taken,
// so that contents kept earlier are never replaced. Without a limit, a failed
// move aside can only mean a folder that takes no changes, and then QSettings
// cannot replace the file either.
QString freeKeepName(const QString& fileName)
{
    for (int n = 1;; ++n) {
        const QString name = fileName + QStringLiteral(".bad") + (n == 1 ? QString() : u'.' + QString::number(n));
        const QFileInfo info(name);
        if (!info.exists() && !info.isSymLink())
            return name;
    }
}

void report(const QString& message)
{
    Application::ShowException(std::make_exception_ptr(Exception(message)));
}

} // namespace

TRegIniFile::TRegIniFile(const QString& root)
    : m_fileName(settingsFileName())
    , m_settings(openSettings(m_fileName))
{
    Q_UNUSED(root);
    if (m_settings->status() != QSettings::NoError)
        KeepUnreadableFile();
}

TRegIniFile::~TRegIniFile() = default;

// A file QSettings cannot read or fully parse would be rewritten from what it
// understood at the next sync, losing the rest. Its bytes are moved aside
// untouched first (a rename also works for a file that cannot be read, or a
// folder in its place); then a clean file is started with the values that
// could be read, so that later writes are checked against a fresh status.
void TRegIniFile::KeepUnreadableFile()
{
    std::vector<std::pair<QString, QVariant>> readable;
    for (const QString& key : m_settings->allKeys())
        readable.emplace_back(key, m_settings->value(key));

    const QString keptName = freeKeepName(m_fileName);
    if (!QFile::rename(m_fileName, keptName)) {
        // Nothing may be written over a file whose contents are not kept.
        m_writable = false;
        report(QStringLiteral("The settings file %1 could not be read, and its old contents could not be "
                              "kept aside. Settings will not be stored until the file is repaired or removed")
                   .arg(m_fileName));
        return;
    }

    m_settings.reset();
    m_settings = openSettings(m_fileName);
    for (const auto& [key, value] : readable)
        m_settings->setValue(key, value);
    if (!readable.empty())
        m_settings->sync();
    report(QStringLiteral("The settings file %1 could not be read. Its old contents were kept as %2, and "
                          "the settings that could be read are used")
               .arg(m_fileName, keptName));
}

QVariant TRegIniFile::Value(const QString& section, const QString& name) const
{
    const QString key = section + u'/' + name;
    if (!m_settings->contains(key))
        return {};
    QVariant value = m_settings->value(key);
    // Only what QSettings reads back as text is a string value: typed
    // @Variant(...), @ByteArray(...), @Rect(...) and the like, @Invalid() and
    // comma lists are not.
    if (value.metaType().id() != QMetaType::QString)
        throw Exception(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value;
}

QString TRegIniFile::ReadString(const QString& section, const QString& name, const QString& def)
{
    const QVariant value = Value(section, name);
    return value.isValid() ? value.toString() : def;
}

int32_t TRegIniFile::ReadInteger(const QString& section, const QString& name, int32_t def)
{
    const QVariant value = Value(section, name);
    return value.isValid() ? StrToIntDef(value.toString(), def) : def;
}

bool TRegIniFile::ReadBool(const QString& section, const QString& name, bool def)
{
    return ReadInteger(section, name, def ? 1 : 0) != 0;
}

// The section's counterpart on disk is the settings folder: it must exist and
// take new files.
void TRegIniFile::CreateSection(const QString& section)
{
    const QString folder = QFileInfo(m_fileName).absolutePath();
    if (!m_writable || !QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        throw Exception(QStringLiteral("Failed to create key %1").arg(section));
}

void TRegIniFile::WriteString(const QString& section, const QString& name, const QString& value)
{
    CreateSection(section);
    m_settings->setValue(section + u'/' + name, value);
    // Synced per value, so that the values written before a failure stay written.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw Exception(QStringLiteral("Failed to set data for '%1'").arg(name));
}

void TRegIniFile::WriteInteger(const QString& section, const QString& name, int32_t value)
{
    WriteString(section, name, IntToStr(value));
}

void TRegIniFile::WriteBool(const QString& section, const QString& name, bool value)
{
    WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TRegIniFile::FileName() const
{
    return m_fileName;
}

} // namespace platform
