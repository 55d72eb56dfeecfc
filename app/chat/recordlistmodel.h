#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QVariant>

// A list model over value records of one type, shared by the participant
// and the message models: the rows, the standard model answers and the
// announced row changes. A derived model names its roles (fieldOf) and adds
// its own row operations. GUI thread only.
//
// setData takes Qt::EditRole only: the variant becomes the row's record (a
// default record when it holds none) and dataChanged announces all roles.
// As a flat list, rows have no children and the root no flags.
template <class Record>
class RecordListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : m_rows.size();
  }

  QVariant data(const QModelIndex &index, int role) const override {
    if (!holds(index)) return QVariant();
    return fieldOf(m_rows.at(index.row()), role);
  }

  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override {
    if (!holds(index) || role != Qt::EditRole) return false;
    m_rows[index.row()] = value.canConvert<Record>() ? value.value<Record>() : Record();
    emit dataChanged(index, index, {});
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex &index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
  }

 protected:
  // The field that a role exposes; an invalid variant for an unknown role.
  virtual QVariant fieldOf(const Record &record, int role) const = 0;

  bool holds(const QModelIndex &index) const {
    return index.isValid() && index.row() >= 0 && index.row() < m_rows.size() && !index.parent().isValid();
  }
  bool holdsRow(int row) const { return row >= 0 && row < m_rows.size(); }

  void insertRecord(int row, const Record &record) {
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, record);
    endInsertRows();
  }
  void removeRecord(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
  }
  void replaceRecord(int row, const Record &record) { setData(index(row), QVariant::fromValue(record), Qt::EditRole); }

  QList<Record> m_rows;
};
