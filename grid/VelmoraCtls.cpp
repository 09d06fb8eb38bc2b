/*
 * Shows one memo or picture field in a modal dialog and writes the edited content back into it.
 * The opener hands over the field and its data source, then activation loads the field into either
 * the memo or the image. The popup menu and file handlers change the image alone, so the field
 * keeps its value until OK. OK writes back from whichever view is visible and leaves the record in
 * edit mode, while Cancel and Escape end the loop without a write.
 */
#include "grid/VelmoraCtls.h"

#include <memory>

#include "VelmoraCtls.dfm.h"
#include "platform/controls/Clipbrd.h"
#include "platform/core/FormResources.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/TypInfo.h"
#include "platform/dbcontrols/DBPictures.h"
#include "platform/graphics/Jpeg.h"

TVelmoraCtlsForm* VelmoraCtlsForm = nullptr;

static const TFormDescription VelmoraCtlsDescription("TVelmoraCtlsForm", VelmoraCtls_dfm);

namespace {

// Matched in MenuClick against the Tag of the menu item that was clicked, so these numbers and the
// items' tags have to change together.
enum TPictureCommand { pcCut = 1, pcCopy = 2, pcPaste = 3, pcClear = 4 };

bool IsEmptyPicture(TPicture* Picture) { return !Picture->Graphic() || Picture->Graphic()->Empty(); }

}  // namespace

TVelmoraCtlsForm::TVelmoraCtlsForm(TComponent* AOwner) : TForm(AOwner) { RegisterBlobPictures(); }

TVelmoraCtlsForm::~TVelmoraCtlsForm() {
  // The comparison matters when a second dialog has taken over the variable: freeing the older one
  // then leaves the newer one's pointer in place.
  if (VelmoraCtlsForm == this) VelmoraCtlsForm = nullptr;
}

void TVelmoraCtlsForm::DeclareProperties(TPublished<TVelmoraCtlsForm, TForm>& P) {
  P.Field("Memo1", &TVelmoraCtlsForm::Memo1);
  P.Field("ScrollBox1", &TVelmoraCtlsForm::ScrollBox1);
  P.Field("AdvStatusBar1", &TVelmoraCtlsForm::AdvStatusBar1);
  P.Field("DBImage", &TVelmoraCtlsForm::DBImage);
  P.Field("PopupMenu", &TVelmoraCtlsForm::PopupMenu);
  P.Field("Cut1", &TVelmoraCtlsForm::Cut1);
  P.Field("Copy1", &TVelmoraCtlsForm::Copy1);
  P.Field("Paste1", &TVelmoraCtlsForm::Paste1);
  P.Field("N1", &TVelmoraCtlsForm::N1);
  P.Field("Clear1", &TVelmoraCtlsForm::Clear1);
  P.Field("OpenDialog", &TVelmoraCtlsForm::OpenDialog);
  P.Field("SaveDialog", &TVelmoraCtlsForm::SaveDialog);
  P.Field("N2", &TVelmoraCtlsForm::N2);
  P.Field("Open1", &TVelmoraCtlsForm::Open1);
  P.Field("Save1", &TVelmoraCtlsForm::Save1);
  P.Field("Panel1", &TVelmoraCtlsForm::Panel1);
  P.Field("Okbtn", &TVelmoraCtlsForm::Okbtn);
  P.Field("Panel2", &TVelmoraCtlsForm::Panel2);
  P.Field("Cancelbtn", &TVelmoraCtlsForm::Cancelbtn);
  P.Method("CancelbtnClick", &TVelmoraCtlsForm::CancelbtnClick);
  P.Method("OkbtnClick", &TVelmoraCtlsForm::OkbtnClick);
  P.Method("FormActivate", &TVelmoraCtlsForm::FormActivate);
  P.Method("MenuClick", &TVelmoraCtlsForm::MenuClick);
  P.Method("FileOpen", &TVelmoraCtlsForm::FileOpen);
  P.Method("SaveBtnClick", &TVelmoraCtlsForm::SaveBtnClick);
  P.Method("FormKeyPress", &TVelmoraCtlsForm::FormKeyPress);
}
VELMORA_REGISTER_CLASS(TVelmoraCtlsForm)

TVelmoraCtlsForm* TVelmoraCtlsForm::Shown() { return VelmoraCtlsForm ? VelmoraCtlsForm : this; }

void TVelmoraCtlsForm::CancelbtnClick(TObject*) { Shown()->SetModalResult(mrCancel); }

void TVelmoraCtlsForm::FormKeyPress(TObject*, char& Key) {
  if (Key == 27) Shown()->SetModalResult(mrCancel);
}

// Activation ------------------------------------------------------------------------------------

void TVelmoraCtlsForm::FormActivate(TObject*) {
  // A second load would overwrite what the user has typed or pasted since the first. The flag is
  // set before loading, so a load that fails is not tried again either.
  if (FViewChosen) return;
  FViewChosen = true;
  Shown()->SetCaption(FieldCaption);
  // Memo goes first because a VCL memo field is itself a blob field, and the picture branch below
  // would take it too.
  if (auto* memo = dynamic_cast<TMemoField*>(EditField)) {
    Memo1->Lines()->SetText(memo->AsString());
    Memo1->SetVisible(true);
    return;
  }
  auto* blob = dynamic_cast<TBlobField*>(EditField);
  // A null EditField also ends here, since both casts then give null.
  if (!blob) return;
  try {
    LoadPicture(blob);
    // Reached only when the picture has loaded. After a failed load this line is skipped, so it
    // does not open the way to WritePicture in OkbtnClick.
    ScrollBox1->SetVisible(true);
  } catch (...) {
    // Neither a bitmap nor a JPEG image: nothing to show, and nothing to say about it.
    Shown()->SetModalResult(mrCancel);
  }
}

// Tries the field's content as a bitmap first, then as JPEG. An exception from the second attempt
// goes on to FormActivate, which cancels the dialog. The caption grows only after a successful
// load, for example from "Field: Photo" to "Field: Photo - Jpeg Image".
void TVelmoraCtlsForm::LoadPicture(TBlobField* Field) {
  try {
    DBImage->Picture()->Assign(Field);
    Shown()->SetCaption(Shown()->Caption() + " - Bitmap Image");
    return;
  } catch (...) {
    // Not a bitmap: the JPEG attempt decides.
  }
  auto jpeg = std::make_unique<TJPEGImage>();
  TBlobStream stream(Field, bmRead);
  jpeg->LoadFromStream(&stream);
  DBImage->Picture()->Assign(jpeg.get());
  Shown()->SetCaption(Shown()->Caption() + " - Jpeg Image");
}

// OK ----------------------------------------------------------------------------------------------

void TVelmoraCtlsForm::OkbtnClick(TObject*) {
  // A field shown in neither view has nothing to write back.
  if (Memo1->Visible())
    WriteMemo();
  else if (ScrollBox1->Visible())
    WritePicture();
  // Set after the write, so an exception from WriteMemo or WritePicture skips it and the dialog
  // does not end as accepted.
  Shown()->SetModalResult(mrYes);
}

void TVelmoraCtlsForm::WriteMemo() {
  if (!EditDataSource) throw Exception("Datasource Not Assigned");
  // The dataset must be in an edit state before the field's text may be set.
  EditDataSource->DataSet()->Edit();
  // Left unposted: whatever next posts or cancels the record decides.
  EditField->SetText(Memo1->Text());
}

// Chooses by the kind of graphic now held: an empty picture clears the field, a JPEG is streamed
// in its own format, a bitmap is assigned, and other kinds are refused.
void TVelmoraCtlsForm::WritePicture() {
  if (!EditDataSource) throw Exception("Datasource Not Assigned");
  // As for the memo: a browsed record is put into edit mode, so the picture is not dropped unseen.
  EditDataSource->DataSet()->Edit();
  TPicture* picture = DBImage->Picture();
  if (IsEmptyPicture(picture)) {
    EditField->Clear();
    return;
  }
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(picture->Graphic())) {
    // The cast relies on FormActivate, which shows the picture view only for a field that passed
    // its blob test.
    TBlobStream stream(static_cast<TBlobField*>(EditField), bmReadWrite);
    stream.Seek(0, soBeginning);
    // Without this a smaller image would keep the tail of the old one: 20 KB written over 50 KB
    // would leave 30 KB of stale bytes behind it.
    stream.Truncate();
    jpeg->SaveToStream(&stream);
    return;
  }
  if (!dynamic_cast<TBitmap*>(picture->Graphic()))
    throw Exception("A " + picture->Graphic()->ClassName() +
                    " picture cannot be stored in the field: load a bitmap or a JPEG image");
  EditDataSource->DataSet()->FieldByName(EditField->FieldName())->Assign(picture);
}

// The picture's popup menu ------------------------------------------------------------------------

void TVelmoraCtlsForm::MenuClick(TObject* Sender) {
  TPicture* picture = DBImage->Picture();
  switch (static_cast<TComponent*>(Sender)->Tag()) {
    case pcCut:
      // Leaves before the clipboard is touched, so cutting an empty picture does not replace what
      // it holds.
      if (IsEmptyPicture(picture)) return;
      Clipboard()->Assign(picture);
      picture->Assign(nullptr);
      break;
    case pcCopy:
      if (!IsEmptyPicture(picture)) Clipboard()->Assign(picture);
      break;
    case pcPaste:
      picture->Assign(Clipboard());
      break;
    case pcClear:
      // Pressing OK after this clears the field, because WritePicture then finds an empty picture.
      picture->Assign(nullptr);
      break;
    default:
      break;
  }
}

void TVelmoraCtlsForm::FileOpen(TObject*) {
  // The kind of file is not checked here; WritePicture refuses an unsuitable graphic at OK.
  if (OpenDialog->Execute()) DBImage->Picture()->LoadFromFile(OpenDialog->FileName());
}

void TVelmoraCtlsForm::SaveBtnClick(TObject*) {
  if (SaveDialog->Execute()) DBImage->Picture()->SaveToFile(SaveDialog->FileName());
}

// Opening -----------------------------------------------------------------------------------------

TModalResult ShowVelmoraCtlsForm(TField* Field, TDataSource* DataSource) {
  // Made like CreateForm does, but never taken as the program's main form, whose closing
  // would end the program.
  VelmoraCtlsForm = TCustomForm::Create<TVelmoraCtlsForm>(Application);
  // The guard below captures this local pointer, so it releases this dialog even if the unit
  // variable has changed by then.
  TVelmoraCtlsForm* form = VelmoraCtlsForm;
  // Released however the showing ends: a failure inside goes on to the caller's error handling.
  TScopeExit release([form] { form->Release(); });
  // These three must be set before ShowModal, whose activation of the form reads the caption and
  // the field.
  form->FieldCaption = Format("Field: %s", {Field->DisplayLabel()});
  form->EditField = Field;
  form->EditDataSource = DataSource;
  return form->ShowModal();
}
