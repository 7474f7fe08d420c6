/*
 * Binds widgets (any QObject) to the fields of a Recordset opened on a Database: it fills them
 * from the current row and writes the edited ones back. Impl keeps one Binding per widget, each
 * with a changed flag. Edits reach markChanged through an installed FieldAdapter's watch, or
 * through the user property's notify signal via noteUserEdit. refresh() opens the database when
 * needed, then requeries the same source or builds a new Recordset. The new recordset's
 * current-row hooks call beforeLeave, which writes changed widgets back, and afterArrive, which
 * refills them and emits repositioned. The filling and writing flags keep the control's own fills
 * from counting as edits, and keep a write-back from re-entering the hooks.
 */
#include "data/datacontrol.h"

#include <QDate>
#include <QMetaProperty>
#include <algorithm>
#include <vector>

#include "data/regional.h"

namespace data {

namespace {

enum class Shown { Date, Number, Plain };

// Classifies a declared column type by substring, ignoring case, and DATE or TIME is tested first:
// "DATETIME" is Date, "DECIMAL(10,2)" matches DEC and is Number, and "INTEGER", "TEXT" or an empty
// type match nothing and are Plain.
Shown shownAs(const QString& declared) {
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME"))) return Shown::Date;
    for (const char* w : {"REAL", "DOUB", "FLOA", "CURRENCY", "MONEY", "NUM", "DEC", "SINGLE"})
        if (t.contains(QLatin1String(w))) return Shown::Number;
    return Shown::Plain;
}

// The text a box shows for a stored value.
QString displayText(const QVariant& v, Shown shown) {
    // Null and invalid values show as an empty text.
    if (!v.isValid() || v.isNull()) return {};
    // Only text stored in a date column is reformatted; a date column holding a number falls
    // through to the generic branches below.
    if (shown == Shown::Date && v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (auto d = fromIsoDate(s)) {
            QString text = formatShortDate(*d);
            // A stored time of day is shown after the date.
            const qsizetype blank = s.indexOf(QLatin1Char(' '));
            // blank > 0 needs a space after at least one character; a stored "<date> 14:30:00"
            // shows the short date then "14:30:00", and a midnight time shows the date alone.
            if (blank > 0 && s.mid(blank + 1).trimmed() != QLatin1String("00:00:00"))
                text += QLatin1Char(' ') + s.mid(blank + 1).trimmed();
            return text;
        }
        // Text that fromIsoDate cannot read is shown exactly as stored.
        return s;
    }
    if (v.typeId() == QMetaType::Double) {
        // 15 significant digits in 'g' form: 0.1 shows "0.1", 1e20 shows "1e+20"; with a comma
        // separator 2.5 becomes "2,5".
        QString s = QString::number(v.toDouble(), 'g', 15);
        if (regional().decimalSeparator != QLatin1Char('.'))
            s.replace(QLatin1Char('.'), regional().decimalSeparator);
        return s;
    }
    return v.toString();
}

// One process-wide list, in installation order; the function-local static exists from the first
// call on.
std::vector<std::shared_ptr<const FieldAdapter>>& adapters() {
    static std::vector<std::shared_ptr<const FieldAdapter>> list;
    return list;
}

// Walks from the newest adapter back, so a later install overrides an earlier one for the same
// objects; nullptr sends the caller to the user property.
const FieldAdapter* adapterFor(const QObject* object) {
    const auto& list = adapters();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->handles(object)) return it->get();
    return nullptr;
}

}  // namespace

void installFieldAdapter(std::shared_ptr<const FieldAdapter> adapter) {
    adapters().push_back(std::move(adapter));
}

struct DataControl::Impl {
    struct Binding {
        // A QPointer, so a destroyed widget reads as null and fill, writable and anyChanged skip
        // it.
        QPointer<QObject> widget;
        QString field;
        bool changed = false;
        // Kept so unbindAll can disconnect exactly what connectEdits made.
        QList<QMetaObject::Connection> connections;
    };

    DataControl* q;
    std::filesystem::path databaseName;
    QString source;
    QVariantList params;
    Sharing sharing = Sharing::Shared;

    // The database outlives its recordset: declared first, destroyed last.
    // Given from outside (setDatabase) it is shared with other controls.
    std::shared_ptr<Database> db;
    // True while db came from setDatabase: open() then never replaces it, only checks it is open.
    bool external = false;
    // What db was opened with; open() compares these with databaseName and sharing to decide
    // whether to reopen.
    std::filesystem::path openedFile;
    Sharing openedSharing = Sharing::Shared;
    std::unique_ptr<Recordset> rs;
    // What rs was built from; refresh() requeries only while these equal source and params.
    QString openedSource;
    QVariantList openedParams;

    std::vector<Binding> bindings;
    bool filling = false;  // widgets are being filled: their signals are no edits
    bool writing = false;  // the widgets are being written back

    explicit Impl(DataControl* owner) : q(owner) {}

    Binding* find(const QObject* w) {
        for (Binding& b : bindings)
            if (b.widget == w) return &b;
        return nullptr;
    }

    // Filling a widget fires its change signal too; the filling flag makes those signals no edits.
    void markChanged(const QObject* w) {
        if (filling) return;
        if (Binding* b = find(w)) b->changed = true;
    }

    // With an adapter, the watch lambda captures the widget itself. Otherwise the notify signal
    // goes to the noteUserEdit slot, which finds the binding through sender(). A widget with
    // neither a user property nor a notify signal is never marked changed unless setDataChanged
    // does it.
    void connectEdits(Binding& b) {
        QObject* w = b.widget;
        if (const FieldAdapter* a = adapterFor(w)) {
            b.connections << a->watch(w, q, [this, w] { markChanged(w); });
            return;
        }
        // Any other object: its user property and that property's change signal.
        const QMetaProperty p = w->metaObject()->userProperty();
        if (p.isValid() && p.hasNotifySignal())
            b.connections << QObject::connect(
                w, p.notifySignal(), q,
                q->metaObject()->method(q->metaObject()->indexOfSlot("noteUserEdit()")));
    }

    // An adapter whose value() gives nullopt marks a show-only object; objects without an adapter
    // always count as writable.
    bool writable(const QObject* w) const {
        if (!w) return false;
        if (const FieldAdapter* a = adapterFor(w)) return a->value(w).has_value();
        return true;
    }

    // ---- filling ----

    void fill(Binding& b) {
        // A field missing from the recordset, or no current row without a pending add, leaves v
        // invalid, so the widget is cleared. The field's type still picks the display form.
        QObject* w = b.widget;
        if (!w) return;
        QVariant v;
        Shown shown = Shown::Plain;
        if (rs && rs->hasField(b.field)) {
            shown = shownAs(rs->fieldType(b.field));
            if (rs->editMode() == EditMode::AddPending || rs->hasCurrent()) v = rs->field(b.field);
        }
        filling = true;
        if (const FieldAdapter* a = adapterFor(w)) {
            a->show(w, v, displayText(v, shown));
        } else {
            const QMetaProperty p = w->metaObject()->userProperty();
            // Without an adapter the raw stored value goes into the user property; displayText is
            // not used.
            if (p.isValid()) p.write(w, v);
        }
        filling = false;
        // Cleared after the fill, so the widget now matches the row.
        b.changed = false;
    }

    void fillAll() {
        for (Binding& b : bindings) fill(b);
    }

    // ---- writing back ----

    QVariant widgetValue(const QObject* w) const {
        if (const FieldAdapter* a = adapterFor(w)) return a->value(w).value_or(QVariant());
        const QMetaProperty p = w->metaObject()->userProperty();
        return p.isValid() ? p.read(w) : QVariant();
    }

    bool anyChanged() const {
        return std::any_of(bindings.begin(), bindings.end(),
                           [](const Binding& b) { return b.widget && b.changed; });
    }

    // refill is false when the write-back comes before a move, which fills anyway.
    void updateRecord(bool refill = true) {
        if (!rs) throw DbError(err::NoCurrentRecord, QStringLiteral("Nessun recordset aperto"));
        // Every value is converted before anything is written: a value that does
        // not fit its field (3426) leaves the row as it was.
        std::vector<std::pair<QString, QVariant>> values;
        // Conversion happens here, before edit(): a value that does not fit throws while the row
        // is still untouched.
        for (const Binding& b : bindings)
            if (b.changed && writable(b.widget))
                values.emplace_back(b.field, rs->toFieldValue(b.field, widgetValue(b.widget)));
        const EditMode mode = rs->editMode();
        // With no edit pending and nothing changed it returns at once. A pending add with no
        // changes still reaches update() and saves the new row as it stands.
        if (mode == EditMode::None && values.empty()) return;
        // While set, the recordset's hooks fired by edit or update return early instead of writing
        // back or refilling.
        writing = true;
        bool started = false;
        try {
            if (mode == EditMode::None) {
                rs->edit();
                started = true;
            }
            for (const auto& [field, value] : values) rs->setField(field, value);
            rs->update();
        } catch (...) {
            // The widgets keep what the user typed; an edit begun here is dropped.
            if (started && rs->editMode() == EditMode::Editing) rs->cancelUpdate();
            writing = false;
            throw;
        }
        writing = false;
        if (!refill) return;
        fillAll();
        // A saved new row leaves the row that was current before it.
        if (mode == EditMode::AddPending) emit q->repositioned();
    }

    // Before the recordset leaves its row: a changed row is written back.
    void beforeLeave() {
        // Skipped during a write-back; a pending new row is never written back from here, whatever
        // the widgets hold.
        if (writing || !rs) return;
        if (rs->hasCurrent() && rs->editMode() != EditMode::AddPending && anyChanged())
            updateRecord(false);
    }

    void afterArrive() {
        if (writing) return;
        fillAll();
        emit q->repositioned();
    }

    void open() {
        if (external) {
            // A connection given from outside is never reopened here; a missing or closed one is
            // reported as a file not found.
            if (!db || !db->isOpen())
                throw DbError(err::FileNotFound,
                              QStringLiteral("File non trovato: ") +
                                  QString::fromStdString(databaseName.string()),
                              QStringLiteral("File not found: ") +
                                  QString::fromStdString(databaseName.string()));
            return;
        }
        // The connection is reused until the file name or the sharing changes.
        if (!db || openedFile != databaseName || openedSharing != sharing) {
            // The recordset goes first: its statements belong to the connection and must not
            // outlive it.
            rs.reset();
            db.reset();
            db = std::make_shared<Database>(databaseName, Database::Open::ExistingOnly, sharing);
            openedFile = databaseName;
            openedSharing = sharing;
        }
    }
};

DataControl::DataControl(QObject* parent) : QObject(parent), d_(std::make_unique<Impl>(this)) {}

DataControl::~DataControl() {
    // Disconnects the bindings first, then drops the recordset before the database, as open()
    // does.
    unbindAll();
    d_->rs.reset();
    d_->db.reset();
}

void DataControl::setDatabaseName(const std::filesystem::path& file) {
    d_->databaseName = file;
}
const std::filesystem::path& DataControl::databaseName() const {
    return d_->databaseName;
}

void DataControl::setRecordSource(const QString& source, const QVariantList& params) {
    d_->source = source;
    d_->params = params;
}
const QString& DataControl::recordSource() const {
    return d_->source;
}

const QVariantList& DataControl::recordParams() const {
    return d_->params;
}
void DataControl::setSharing(Sharing sharing) {
    d_->sharing = sharing;
}

void DataControl::setDatabase(std::shared_ptr<Database> database) {
    const bool had = d_->rs != nullptr;
    d_->rs.reset();
    d_->db = std::move(database);
    // A null database clears external, so the next refresh opens databaseName itself; the name
    // kept is the last one set.
    d_->external = d_->db != nullptr;
    if (d_->db) d_->databaseName = d_->db->file();
    d_->openedFile = d_->databaseName;
    // Clearing the opened source makes the next refresh build a new recordset on this connection
    // instead of requerying the old one.
    d_->openedSource.clear();
    if (had) emit recordsetReplaced();
}

void DataControl::refresh() {
    d_->open();
    // Same source and params: requery keeps the hooks and the recordset object. A reopened
    // database already reset rs, so that case builds anew.
    if (d_->rs && d_->openedSource == d_->source && d_->openedParams == d_->params) {
        d_->rs->requery();  // its hook fills the widgets
        emit recordsetReplaced();
        return;
    }
    d_->rs.reset();
    auto rs = std::make_unique<Recordset>(*d_->db, d_->source, d_->params);
    // The hooks are set before the recordset is stored and capture this, which is safe because d_
    // owns the recordset and the destructor drops it first.
    rs->setCurrentRowHooks([this] { d_->beforeLeave(); }, [this] { d_->afterArrive(); });
    d_->rs = std::move(rs);
    d_->openedSource = d_->source;
    d_->openedParams = d_->params;
    emit recordsetReplaced();
    // Called directly, since building the recordset fires no arrival hook here.
    d_->afterArrive();
}

Recordset* DataControl::recordset() const {
    return d_->rs.get();
}
Database* DataControl::database() const {
    return d_->db.get();
}

void DataControl::close() {
    const bool had = d_->rs != nullptr;
    d_->rs.reset();
    d_->db.reset();
    // A later refresh opens databaseName itself: db is null, so open() reopens.
    d_->external = false;
    if (had) emit recordsetReplaced();
}

void DataControl::bind(QObject* widget, const QString& fieldName) {
    if (!widget) return;
    // Binding a bound widget again only changes its field and keeps its connections.
    if (Impl::Binding* b = d_->find(widget)) {
        b->field = fieldName;
    } else {
        d_->bindings.push_back({widget, fieldName, false, {}});
        d_->connectEdits(d_->bindings.back());
    }
    // Filling right away also clears the binding's changed flag.
    if (d_->rs) d_->fill(*d_->find(widget));
}

void DataControl::unbindAll() {
    for (Impl::Binding& b : d_->bindings)
        for (const auto& c : b.connections) QObject::disconnect(c);
    d_->bindings.clear();
}

bool DataControl::dataChanged(const QObject* widget) const {
    const Impl::Binding* b = d_->find(widget);
    return b && b->changed;
}

void DataControl::setDataChanged(const QObject* widget, bool changed) {
    // Unbound widgets are ignored.
    if (Impl::Binding* b = d_->find(widget)) b->changed = changed;
}

bool DataControl::anyDataChanged() const {
    return d_->anyChanged();
}

void DataControl::updateRecord() {
    d_->updateRecord();
}

void DataControl::updateControls() {
    d_->fillAll();
    emit repositioned();
}

void DataControl::cancelUpdate() {
    if (d_->rs) {
        // Keeps the hooks from writing back or refilling while the recordset cancels; the single
        // refill follows, which clears the widgets when there is no recordset.
        d_->writing = true;
        d_->rs->cancelUpdate();
        d_->writing = false;
    }
    d_->fillAll();
    emit repositioned();
}

void DataControl::moveFirst() {
    if (d_->rs) d_->rs->moveFirst();
}
void DataControl::moveLast() {
    if (d_->rs) d_->rs->moveLast();
}
void DataControl::moveNext() {
    if (d_->rs) d_->rs->moveNext();
}
void DataControl::movePrevious() {
    if (d_->rs) d_->rs->movePrevious();
}

void DataControl::noteUserEdit() {
    // sender() is the widget whose notify signal fired.
    d_->markChanged(sender());
}

}  // namespace data
