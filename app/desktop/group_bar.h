// The vertical bar of groups on the left of the main window: each group a title that opens
// and closes its list of buttons.
#pragma once

#include <QScrollArea>
#include <QString>
#include <QStyle>
#include <vector>

class QToolButton;
class QVBoxLayout;

namespace aplicmt::desktop {

class GroupBar : public QScrollArea {
    Q_OBJECT
  public:
    explicit GroupBar(QWidget* parent = nullptr);

    int addGroup(const QString& title);
    QToolButton* addButton(int group, const QString& caption, QStyle::StandardPixmap icon);
    // A widget placed under the groups.
    void addFooter(QWidget* widget);

    void collapseAll();
    void setExpanded(int group, bool expanded);
    bool isExpanded(int group) const;
    void setGroupVisible(int group, bool visible);
    bool isGroupVisible(int group) const;
    QToolButton* header(int group) const { return groups_.at(group).header; }

  signals:
    void groupOpened(int group);

  private:
    static constexpr int kLarguraMinima = 250;
    void fitWidth();

    struct Group {
        QToolButton* header;
        QWidget* body;
        QVBoxLayout* layout;
    };
    std::vector<Group> groups_;
    QVBoxLayout* column_;
};

}  // namespace aplicmt::desktop
